#pragma once
// Sums of two doubles, hi + lo with |lo| <= ulp(hi) / 2: about 106 bits
// from hardware double arithmetic alone. Exact where a step says so; Add,
// Mul and Div lose a few of the last bits. Used with contraction off, so
// that every compiler and machine gives the same bits.

namespace double_double {

struct Double_double {
    double hi;
    double lo;
};

// a + b, exactly.
inline Double_double Two_sum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b, exactly, when |a| >= |b|.
inline Double_double Fast_two_sum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a b, exactly, from each factor split in halves (no fused multiply-add);
// valid for factors below 2^995.
inline Double_double Two_product(double a, double b)
{
    constexpr double Split = 134217729.0; // 2^27 + 1
    const double p = a * b;
    const double ta = Split * a;
    const double a_hi = ta - (ta - a);
    const double a_lo = a - a_hi;
    const double tb = Split * b;
    const double b_hi = tb - (tb - b);
    const double b_lo = b - b_hi;
    return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

inline Double_double Add(Double_double a, Double_double b)
{
    const Double_double s = Two_sum(a.hi, b.hi);
    return Fast_two_sum(s.hi, s.lo + a.lo + b.lo);
}

inline Double_double Mul(Double_double a, Double_double b)
{
    const Double_double p = Two_product(a.hi, b.hi);
    return Fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline Double_double Div(Double_double a, Double_double b)
{
    const double q1 = a.hi / b.hi;
    const Double_double back = Mul(b, {q1, 0});
    const Double_double rest = Add(a, {-back.hi, -back.lo});
    return Fast_two_sum(q1, rest.hi / b.hi);
}

} // namespace double_double
