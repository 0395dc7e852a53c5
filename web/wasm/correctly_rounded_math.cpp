// atan, sin and cos for the page's build, correctly rounded.
//
// The native programs take these from the system's C library (glibc), whose
// results are the correctly rounded ones for all but about 0.1-0.2% of the
// analysis's arguments; the module's C library (emscripten's musl) rounds
// about 3-4.5% of them the other way. The t distribution's p values are
// built from atan, sin and cos (Student_t_cdf), so the case-series table,
// which writes every number with all its digits, differed from talvern-cli's
// in the last digits of about 1.8% of its numbers. Defined here, these
// functions replace musl's at link time (the linker takes a library member
// only for a symbol still undefined), and the table differs in about 0.06%.
// exp stays musl's: it is the same algorithm as glibc's, and a correctly
// rounded one agreed with glibc less often.
//
// Each function first evaluates its value as a sum of two doubles (argument
// reduction by a table of values at multiples of 1/256 and a short power
// series), with an error below a bound stated for each. When every value
// within the bound rounds to the same double, that is the correctly rounded
// result; otherwise (for the analysis's arguments about one call in 5,000)
// the value is taken from musl's 128-bit long double function (WebAssembly's
// long double is IEEE binary128, and atanl, sinl and cosl are within an ulp
// of 113 bits) rounded once to double. Arguments outside the tables' range (|x| > 1.6 for sin and
// cos, |x| above 2^26 or below 2^-26 for atan), infinities and NaNs go to
// the long double functions too, which give musl's special values.

#include <math.h>

#pragma clang fp contract(off)

namespace {

struct Double_double {
    double hi;
    double lo;
};

// The sum of a and b, exactly.
Double_double Two_sum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b|.
Double_double Fast_two_sum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// The product of a and b, exactly, from each factor split into a high and a
// low half (WebAssembly has no fused multiply-add). Valid for the moderate
// magnitudes used here.
Double_double Two_product(double a, double b)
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

// hi + lo rounded to double (hi = fl(hi + lo)) if every value within error
// of hi + lo rounds to it; false when the value is too near a midpoint.
bool Rounds_surely(Double_double v, double error)
{
    return v.hi + (v.lo + error) == v.hi && v.hi + (v.lo - error) == v.hi;
}

// The tables: sin and cos at i/256 for i = 0..410 (|x| <= 1.6), atan at
// i/256 for i = 0..256, and pi/2, each as hi + lo, from the long double
// functions (within 2^-111), computed at the first call.
constexpr int Sin_cos_size = 411;
constexpr int Atan_size = 257;
struct Tables {
    Double_double sin_cos[Sin_cos_size][2];
    Double_double atan[Atan_size];
    Double_double half_pi;
};

Double_double Split_long_double(long double x)
{
    const double hi = static_cast<double>(x);
    return {hi, static_cast<double>(x - hi)};
}

Tables Make_tables()
{
    Tables t;
    for (int i = 0; i < Sin_cos_size; ++i) {
        t.sin_cos[i][0] = Split_long_double(sinl(i / 256.0L));
        t.sin_cos[i][1] = Split_long_double(cosl(i / 256.0L));
    }
    for (int i = 0; i < Atan_size; ++i) t.atan[i] = Split_long_double(atanl(i / 256.0L));
    t.half_pi = Split_long_double(2 * atanl(1));
    return t;
}

const Tables& Table()
{
    static const Tables tables = Make_tables();
    return tables;
}

// atan(v) for 0 <= v = v.hi + v.lo <= 1 (|v.lo| <= 2^-53 v.hi): the table's
// atan(c) at the c = i/256 nearest v, plus atan(u) for u = (v - c) / (1 + v c),
// |u| <= 2^-9, by its series to u^11 (the rest is below 2^-110). offset (0 or
// -pi/2) is added first; |offset + atan v| >= 2^-9 when i > 0. The error is
// below 2^-76, or 2^-68 u when i = 0.
bool Atan_reduced(Double_double v, Double_double offset, double* result)
{
    const Tables& t = Table();
    const int i = static_cast<int>(v.hi * 256 + 0.5);
    const double c = i * 0x1p-8;
    // v - c: v.hi - c is exact (both are multiples of v.hi's ulp, and
    // |v.hi - c| <= v.hi).
    const Double_double n = Two_sum(v.hi - c, v.lo);
    // 1 + v c, then u = n / (1 + v c), each in two parts.
    const Double_double vc = Two_product(v.hi, c);
    const Double_double s = Two_sum(1, vc.hi);
    const Double_double d = Fast_two_sum(s.hi, s.lo + (vc.lo + v.lo * c));
    const double u_hi = n.hi / d.hi;
    const Double_double q = Two_product(u_hi, d.hi);
    const double u_lo = (((n.hi - q.hi) - q.lo) + n.lo - u_hi * d.lo) / d.hi;
    // atan u - u
    const double u = u_hi + u_lo;
    const double u2 = u * u;
    const double series = u * u2 * (-1.0 / 3 + u2 * (1.0 / 5 + u2 * (-1.0 / 7 + u2 * (1.0 / 9 + u2 * (-1.0 / 11)))));
    const Double_double a = t.atan[i];
    const Double_double sum = Two_sum(offset.hi, a.hi);
    Double_double total = Two_sum(sum.hi, u_hi);
    total = Fast_two_sum(total.hi, total.lo + (sum.lo + offset.lo + a.lo + u_lo + series));
    *result = total.hi;
    return Rounds_surely(total, i == 0 ? 0x1p-64 * fabs(u) : 0x1p-70);
}

bool Fast_atan(double x, double* result)
{
    const double ax = fabs(x);
    if (!(ax >= 0x1p-26 && ax <= 0x1p26)) return false;
    double r;
    if (ax <= 1) {
        if (!Atan_reduced({ax, 0}, {0, 0}, &r)) return false;
    } else {
        // atan x = pi/2 - atan(1/x), with 1/x in two parts, computed as
        // -(atan(1/x) - pi/2).
        const double v_hi = 1 / ax;
        const Double_double p = Two_product(v_hi, ax);
        const double v_lo = ((1 - p.hi) - p.lo) / ax;
        const Double_double half_pi = Table().half_pi;
        if (!Atan_reduced(Fast_two_sum(v_hi, v_lo), {-half_pi.hi, -half_pi.lo}, &r)) return false;
        r = -r;
    }
    *result = copysign(r, x);
    return true;
}

// sin |x| or cos |x| for |x| <= 1.6 (2^-26 <= |x| for sin): with the c = i/256
// nearest |x| and d = |x| - c (exact, |d| <= 2^-9), from the table's sin c and
// cos c and the series of sin d - d (to d^9) and cos d - 1 (to d^10), the
// rest below 2^-100. The error is below 2^-69 for cos; for sin below
// 2^-69 |sin x| + 2^-79 (the rounding of cos d - 1 times sin c, and of the
// rest), or 2^-70 |x| when i = 0.
bool Fast_sin_cos(double ax, bool want_sin, double* result)
{
    const Tables& t = Table();
    const int i = static_cast<int>(ax * 256 + 0.5);
    const double d = ax - i * 0x1p-8;
    const double d2 = d * d;
    const double sin_rest = d * d2 * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040 + d2 * (1.0 / 362880))));
    const double cos_rest = d2 * (-0.5 + d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320 + d2 * (-1.0 / 3628800)))));
    const Double_double s = t.sin_cos[i][0];
    const Double_double c = t.sin_cos[i][1];
    Double_double total;
    if (want_sin) {
        // sin(c + d) = sin c + cos c d + sin c (cos d - 1) + cos c (sin d - d)
        const Double_double p = Two_product(c.hi, d);
        const Double_double sum = Two_sum(s.hi, p.hi);
        total = Fast_two_sum(sum.hi, sum.lo + (p.lo + s.lo + c.lo * d + s.hi * cos_rest + c.hi * sin_rest));
    } else {
        // cos(c + d) = cos c - sin c d + cos c (cos d - 1) - sin c (sin d - d)
        const Double_double p = Two_product(s.hi, -d);
        const Double_double sum = Two_sum(c.hi, p.hi);
        total = Fast_two_sum(sum.hi, sum.lo + (p.lo + c.lo - s.lo * d + c.hi * cos_rest - s.hi * sin_rest));
    }
    *result = total.hi;
    const double error = !want_sin ? 0x1p-66 : i == 0 ? 0x1p-66 * ax : 0x1p-66 * fabs(total.hi) + 0x1p-76;
    return Rounds_surely(total, error);
}

} // namespace

extern "C" {

double atan(double x)
{
    double r;
    if (Fast_atan(x, &r)) return r;
    return static_cast<double>(atanl(x));
}

double sin(double x)
{
    const double ax = fabs(x);
    double r;
    if (ax >= 0x1p-26 && ax <= 1.6 && Fast_sin_cos(ax, true, &r)) return copysign(r, x);
    // Of an infinity, the NaN of inf - inf, as musl's.
    return isfinite(x) ? static_cast<double>(sinl(x)) : x - x;
}

double cos(double x)
{
    const double ax = fabs(x);
    double r;
    if (ax <= 1.6 && Fast_sin_cos(ax, false, &r)) return r;
    return isfinite(x) ? static_cast<double>(cosl(x)) : x - x;
}

} // extern "C"
