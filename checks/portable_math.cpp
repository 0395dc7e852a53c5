// Argument reduction by tables of values at multiples of 1/256 (held as two
// doubles each, from quad precision) and short power series, summed as two
// doubles and rounded once. No fused multiply-add and no contraction, so that
// every compiler gives the same bits.

#include "portable_math.h"

#include <cmath>

#include "double_double.h"

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace portable_math {

namespace {

using namespace double_double;

#include "math_tables.inc"

// atan(v) + offset for 0 <= v = v.hi + v.lo <= 1: the table's atan(c) at the
// c = i/256 nearest v, plus atan(u) for u = (v - c) / (1 + v c), |u| <= 2^-9,
// by its series to u^11 (the rest is below 2^-110 u). The error is below
// 2^-76 absolute, or 2^-68 u when i = 0.
double Atan_reduced(Double_double v, Double_double offset)
{
    const int i = static_cast<int>(v.hi * 256 + 0.5);
    const double c = i * 0x1p-8;
    // v.hi - c is exact: both are multiples of v.hi's ulp and |v.hi - c| <= v.hi.
    const Double_double n = Two_sum(v.hi - c, v.lo);
    const Double_double vc = Two_product(v.hi, c);
    const Double_double s = Two_sum(1, vc.hi);
    const Double_double d = Fast_two_sum(s.hi, s.lo + (vc.lo + v.lo * c));
    const double u_hi = n.hi / d.hi;
    const Double_double q = Two_product(u_hi, d.hi);
    const double u_lo = (((n.hi - q.hi) - q.lo) + n.lo - u_hi * d.lo) / d.hi;
    const double u = u_hi + u_lo;
    const double u2 = u * u;
    const double series = u * u2 * (-1.0 / 3 + u2 * (1.0 / 5 + u2 * (-1.0 / 7 + u2 * (1.0 / 9 + u2 * (-1.0 / 11)))));
    const Double_double a = Atan_table[i];
    const Double_double sum = Two_sum(offset.hi, a.hi);
    Double_double total = Two_sum(sum.hi, u_hi);
    total = Fast_two_sum(total.hi, total.lo + (sum.lo + offset.lo + a.lo + u_lo + series));
    return total.hi;
}

double Atan(double x)
{
    const double ax = std::fabs(x);
    if (std::isnan(x)) return x + x;
    double r;
    if (ax <= 1) {
        r = Atan_reduced({ax, 0}, {0, 0});
    } else if (ax < 0x1p100) {
        // atan x = pi/2 - atan(1/x), with 1/x in two parts.
        const double v_hi = 1 / ax;
        const Double_double p = Two_product(v_hi, ax);
        const double v_lo = ((1 - p.hi) - p.lo) / ax;
        r = -Atan_reduced(Fast_two_sum(v_hi, v_lo), {-Half_pi.hi, -Half_pi.lo});
    } else {
        // 1/x is below a thousandth of an ulp of pi/2.
        r = Half_pi.hi;
    }
    return std::copysign(r, x);
}

// sin(a) for 0 <= a = a.hi + a.lo <= 1.6, |a.lo| <= 2^-52 a.hi: with the
// c = i/256 nearest a.hi and d = a - c (|d| <= 2^-9), from the table's sin c
// and cos c and the series of sin d - d (to d^9) and cos d - 1 (to d^10),
// the rest below 2^-100. The error is below 2^-69 |sin a| + 2^-79, or
// 2^-70 a when i = 0.
double Sin_reduced(Double_double a)
{
    const int i = static_cast<int>(a.hi * 256 + 0.5);
    const double d = (a.hi - i * 0x1p-8) + a.lo;
    const double d2 = d * d;
    const double sin_rest = d * d2 * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040 + d2 * (1.0 / 362880))));
    const double cos_rest = d2 * (-0.5 + d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320 + d2 * (-1.0 / 3628800)))));
    const Double_double s = Sin_cos_table[i][0];
    const Double_double c = Sin_cos_table[i][1];
    // sin(c + d) = sin c + cos c d + sin c (cos d - 1) + cos c (sin d - d),
    // with d = d_hi + a.lo and d_hi exact.
    const double d_hi = a.hi - i * 0x1p-8;
    const Double_double p = Two_product(c.hi, d_hi);
    const Double_double sum = Two_sum(s.hi, p.hi);
    const Double_double total =
        Fast_two_sum(sum.hi, sum.lo + (p.lo + s.lo + c.hi * a.lo + c.lo * d + s.hi * cos_rest + c.hi * sin_rest));
    return total.hi;
}

// cos(a) for 0 <= a <= 0.8: as above, the error below 2^-69.
double Cos_reduced(double a)
{
    const int i = static_cast<int>(a * 256 + 0.5);
    const double d = a - i * 0x1p-8;
    const double d2 = d * d;
    const double sin_rest = d * d2 * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040 + d2 * (1.0 / 362880))));
    const double cos_rest = d2 * (-0.5 + d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320 + d2 * (-1.0 / 3628800)))));
    const Double_double s = Sin_cos_table[i][0];
    const Double_double c = Sin_cos_table[i][1];
    // cos(c + d) = cos c - sin c d + cos c (cos d - 1) - sin c (sin d - d)
    const Double_double p = Two_product(s.hi, -d);
    const Double_double sum = Two_sum(c.hi, p.hi);
    const Double_double total = Fast_two_sum(sum.hi, sum.lo + (p.lo + c.lo - s.lo * d + c.hi * cos_rest - s.hi * sin_rest));
    return total.hi;
}

// Past 0.8 the cosine is taken as sin(pi/2 - a), which keeps its relative
// accuracy as it falls towards 0 near pi/2; pi/2 - a is exact in two parts.
double Cos(double a)
{
    if (a <= 0.8) return Cos_reduced(a);
    return Sin_reduced(Fast_two_sum(Half_pi.hi - a, Half_pi.lo));
}

} // namespace

double Exp(double x)
{
    if (std::isnan(x)) return x + x;
    if (x > 709.8) return HUGE_VAL;
    if (x < -745.2) return 0;
    // x = k ln 2 + r, |r| <= ln 2 / 2, with k ln 2 exact in two doubles plus
    // the third part of ln 2; r = j/256 + d, |d| <= 2^-9.
    const double k = std::nearbyint(x * 1.4426950408889634);
    const Double_double k_ln2 = Two_product(k, Ln2_parts[0]);
    Double_double r = Add({x, 0}, {-k_ln2.hi, -k_ln2.lo});
    r = Add(r, {-k * Ln2_parts[1], 0});
    const double j = std::nearbyint(r.hi * 256);
    const Double_double d = Two_sum(r.hi - j * 0x1p-8, r.lo);
    const Double_double e = Mul(Exp_table[static_cast<int>(j) + 90], Exp_near_zero(d));
    // Rounded once to double, then scaled exactly (but for results below
    // the normal range, rounded again there).
    return std::ldexp(e.hi + e.lo, static_cast<int>(k));
}

Angle Angle_of_slope(double t)
{
    const double theta = Atan(t);
    if (std::isnan(theta)) return {theta, theta, theta};
    const double a = std::fabs(theta);
    return {theta, std::copysign(Sin_reduced({a, 0}), theta), Cos(a)};
}

} // namespace portable_math
