#pragma once
// The mathematical functions whose results reach the analysis's figures, the
// same double on every machine and in the browser page. The C libraries
// round some arguments of exp, log, erfc, atan, sin and cos the other way
// from one another (and from one processor to the next, where a library
// picks fused multiply-add variants at run time); these are computed with
// plain double arithmetic alone, in a fixed order.
//
// The angle gives the correctly rounded value but for about one argument in
// a thousand, where it is the neighbouring double: within 2^-64 of the exact
// value relative to it. Zero, infinities and NaN give what the C library
// gives.

namespace portable_math {

struct Angle {
    double theta; // atan(t), in [-pi/2, pi/2]
    double sin;   // sin(theta) of the double theta
    double cos;   // cos(theta) of the double theta
};

// The angle of a slope t with its sine and cosine.
Angle Angle_of_slope(double t);

// e^x, within 0.51 ulp (the correctly rounded value but for about one
// argument in a hundred).
double Exp(double x);

// The natural logarithm, within 2^-60 of the correctly rounded value
// relative to it (the correctly rounded value but for about one argument in
// a hundred).
double Log(double x);

// x^y for x > 0, as e^(y ln x): within about 1 + 2 |y ln x| ulp.
double Pow(double x, double y);

// The complementary error function, 1 - erf x, within 1.1 ulp.
double Erfc(double x);

} // namespace portable_math
