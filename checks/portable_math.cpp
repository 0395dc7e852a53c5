// Argument reduction by tables of values at multiples of 1/256 (held as two
// doubles each, from quad precision) and short power series, summed as two
// doubles and rounded once. No fused multiply-add and no contraction, so that
// every compiler gives the same bits.

#include "portable_math.h"

#include <bit>
#include <cmath>
#include <cstdint>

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

// The reduction of an angle a = hi + lo (0 <= a <= 1.6, |lo| <= 2^-52 hi)
// to the c = i/256 nearest hi and d = a - c (|d| <= 2^-9), with the series of
// sin d - d (to d^9) and cos d - 1 (to d^10), the rest below 2^-100.
struct Reduced_angle {
    int i;
    double d_hi; // hi - c, exact
    double d;
    double sin_rest;
    double cos_rest;
};

Reduced_angle Reduced(double hi, double lo)
{
    const int i = static_cast<int>(hi * 256 + 0.5);
    const double d_hi = hi - i * 0x1p-8;
    const double d = d_hi + lo;
    const double d2 = d * d;
    return {i, d_hi, d, d * d2 * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040 + d2 * (1.0 / 362880)))),
            d2 * (-0.5 + d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320 + d2 * (-1.0 / 3628800)))))};
}

// sin(a) for 0 <= a = a.hi + a.lo <= 1.6, from the table's sin c and cos c.
// The error is below 2^-69 |sin a| + 2^-79, or 2^-70 a when i = 0.
double Sin_reduced(Double_double a)
{
    const Reduced_angle r = Reduced(a.hi, a.lo);
    const Double_double s = Sin_cos_table[r.i][0];
    const Double_double c = Sin_cos_table[r.i][1];
    // sin(c + d) = sin c + cos c d + sin c (cos d - 1) + cos c (sin d - d),
    // with d = d_hi + a.lo.
    const Double_double p = Two_product(c.hi, r.d_hi);
    const Double_double sum = Two_sum(s.hi, p.hi);
    const Double_double total = Fast_two_sum(
        sum.hi, sum.lo + (p.lo + s.lo + c.hi * a.lo + c.lo * r.d + s.hi * r.cos_rest + c.hi * r.sin_rest));
    return total.hi;
}

// cos(a) for 0 <= a <= 0.8: as above, the error below 2^-69.
double Cos_reduced(double a)
{
    const Reduced_angle r = Reduced(a, 0);
    const Double_double s = Sin_cos_table[r.i][0];
    const Double_double c = Sin_cos_table[r.i][1];
    // cos(c + d) = cos c - sin c d + cos c (cos d - 1) - sin c (sin d - d)
    const Double_double p = Two_product(s.hi, -r.d);
    const Double_double sum = Two_sum(c.hi, p.hi);
    const Double_double total =
        Fast_two_sum(sum.hi, sum.lo + (p.lo + c.lo - s.lo * r.d + c.hi * r.cos_rest - s.hi * r.sin_rest));
    return total.hi;
}

// Past 0.8 the cosine is taken as sin(pi/2 - a), which keeps its relative
// accuracy as it falls towards 0 near pi/2; pi/2 - a is exact in two parts.
double Cos(double a)
{
    if (a <= 0.8) return Cos_reduced(a);
    return Sin_reduced(Fast_two_sum(Half_pi.hi - a, Half_pi.lo));
}

// x rounded to a whole number, ties to even, for |x| < 2^51: adding 1.5 * 2^52
// leaves no bits for a fraction. As nearbyint in the default rounding mode,
// without a library call.
double Nearest_whole(double x)
{
    constexpr double Shift = 0x1.8p52;
    return (x + Shift) - Shift;
}

// x 2^m rounded once, as ldexp; by one multiplication where 2^m is a normal double.
double Times_power_of_two(double x, int m)
{
    if (m < -1022 || m > 1023) return std::ldexp(x, m);
    return x * std::bit_cast<double>(static_cast<std::uint64_t>(m + 1023) << 52);
}

// e^(hi + lo), |lo| tiny beside 2^-8, for results within the double range,
// as 2^m (value.hi + value.lo): hi + lo = (128 m + j) ln 2 / 128 + r with
// |r| <= ln 2 / 256 (k ln 2 / 128 exact in two parts), 2^(j/128) from the
// table, e^r - 1 by its series to r^6. Within 2^-60 relative.
struct Scaled {
    Double_double value;
    int m;
};
Scaled Exp_parts(double hi, double lo)
{
    constexpr double Steps_per_unit = 0x1.71547652b82fep+7; // 128 / ln 2
    const double kd = Nearest_whole(hi * Steps_per_unit);
    const double r = ((hi - kd * Ln2_by_128[0]) - kd * Ln2_by_128[1]) + lo;
    const long long k = static_cast<long long>(kd);
    const int j = static_cast<int>(k & 127);
    const double p = r + r * r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720)))));
    const Double_double t = Exp2_table[j];
    return {Fast_two_sum(t.hi, t.lo + t.hi * p), static_cast<int>((k - j) / 128)};
}

} // namespace

double Erfc(double x)
{
    if (std::isnan(x)) return x + x;
    const double ax = std::fabs(x);
    if (ax < 0.5) {
        // 1 - erf x by erf's series, its first term in two doubles.
        const double z = x * x;
        double rest = Erf_series_rest[12];
        for (int k = 11; k >= 0; --k) rest = rest * z + Erf_series_rest[k];
        const Double_double first = Two_product(x, Two_over_root_pi.hi);
        const Double_double one_minus = Two_sum(1, -first.hi);
        return one_minus.hi + (one_minus.lo - first.lo - (x * Two_over_root_pi.lo + x * (z * rest)));
    }
    // erfc |x| = e^-(x^2) g(|x|), g from its polynomial on |x|'s piece.
    double r = 0;
    if (ax < Erfc_pieces[Erfc_intervals - 1].end) {
        const Erfc_piece& piece = Erfc_pieces[Erfc_piece_by_step[static_cast<int>(ax * 32)]];
        // g - c0 = t (a0 + a1 t + ... + a7 t^7), by pairs and powers of t^2
        // so that the products run side by side.
        static_assert(Erfc_degree == 8);
        const double t = ax - piece.centre;
        const double t2 = t * t;
        const double* a = piece.c + 2;
        const double rest = ((a[0] + a[1] * t) + (a[2] + a[3] * t) * t2) + ((a[4] + a[5] * t) + (a[6] + a[7] * t) * t2) * (t2 * t2);
        // g and e^-(x^2) in two doubles each, the product of the high parts
        // rounded and the cross terms added; x^2 = h^2 + (x - h)(x + h) with
        // h the high half of x's bits, so that h^2 is exact.
        const Double_double g_sum = Fast_two_sum(piece.c[0], piece.c[1] + t * rest);
        const double h = std::bit_cast<double>(std::bit_cast<std::uint64_t>(ax) & ~((std::uint64_t{1} << 27) - 1));
        const Scaled e = Exp_parts(-(h * h), -((ax - h) * (ax + h)));
        r = Times_power_of_two(e.value.hi * g_sum.hi + (e.value.hi * g_sum.lo + e.value.lo * g_sum.hi), e.m);
    }
    return x < 0 ? 2 - r : r;
}

double Log(double x)
{
    if (std::isnan(x)) return x + x;
    if (x < 0) return (x - x) / (x - x);
    if (x == 0) return -HUGE_VAL;
    if (x == HUGE_VAL) return x;
    // x = 2^e m, 0.75 < m <= 1.5, from the bits; m = c (1 + u), c = j/128
    // the nearest, |u| <= 2^-7.5, u in two doubles (m - c is exact).
    int e = 0;
    if (x < 0x1p-1022) {
        x *= 0x1p54;
        e = -54;
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    e += static_cast<int>(bits >> 52) - 1023;
    double m = std::bit_cast<double>((bits & 0x000fffffffffffff) | 0x3ff0000000000000);
    if (m > 1.5) {
        m *= 0.5;
        ++e;
    }
    const double j = Nearest_whole(m * 128);
    const double c = j * 0x1p-7;
    const double n = m - c;
    const double u = n / c;
    const Double_double back = Two_product(u, c);
    const double u_lo = ((n - back.hi) - back.lo) / c;
    // ln(1 + u) - u by its series to u^8 (the rest below 2^-60 u).
    const double rest =
        u * u * (-0.5 + u * (1.0 / 3 + u * (-0.25 + u * (0.2 + u * (-1.0 / 6 + u * (1.0 / 7 + u * (-0.125)))))));
    // e ln 2 + ln c + u + the rest, the large parts exactly.
    const Double_double ln_c = Log_table[static_cast<int>(j) - 96];
    Double_double sum = Two_sum(e * Ln2_short[0], ln_c.hi);
    sum = Add(sum, {u, u_lo});
    return sum.hi + (sum.lo + (ln_c.lo + e * Ln2_short[1] + rest));
}

double Pow(double x, double y) { return Exp(y * Log(x)); }

double Exp(double x)
{
    if (std::isnan(x)) return x + x;
    if (x > 709.8) return HUGE_VAL;
    if (x < -745.2) return 0;
    const Scaled e = Exp_parts(x, 0);
    return Times_power_of_two(e.value.hi, e.m);
}

Angle Angle_of_slope(double t)
{
    const double theta = Atan(t);
    if (std::isnan(theta)) return {theta, theta, theta};
    const double a = std::fabs(theta);
    return {theta, std::copysign(Sin_reduced({a, 0}), theta), Cos(a)};
}

} // namespace portable_math
