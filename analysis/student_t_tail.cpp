#include "student_t_tail.h"

#include <cmath>

#include "distrib.h"
#include "double_double.h"
#include "portable_math.h"

// Two_product's exact products need the compiler to keep every rounding.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace analysis {

namespace {

using portable_math::Exp;
using portable_math::Log;
using namespace double_double;

constexpr double Half_ln_pi = 0.57236494292470008707; // ln Gamma(1/2)

// Far more steps than the continued fraction takes for any df a sample can
// have (about 3 sqrt(a) near the switch point): a bound, not a setting.
constexpr int Max_fraction_steps = 1000000;
constexpr double Fraction_tolerance = 0x1p-60;
// Keeps the running values of the fraction off zero.
constexpr double Tiny = 1e-300;

// The continued fraction of I_x(a, b) before its factor
// x^a (1 - x)^b / (a B(a, b)), evaluated forward with the modified Lentz
// method; it converges fast for x below (a + 1) / (a + b + 2). Near that
// point with a large, 1 + d_m D cancels to about 1 - x of its size at every
// step, so the recurrences run in two doubles: in plain double the
// fraction of df = 999998 at t = 2.093 is off by 3e-11, and a step that
// rounds to exactly 1 would end it early.
double Beta_fraction(Double_double x, double a, double b)
{
    const auto kept_off_zero = [](Double_double v) { return std::fabs(v.hi) < Tiny ? Double_double{Tiny, 0} : v; };
    const auto coefficient = [&](double numerator, double first, double second) {
        return Div(Mul({numerator, 0}, x), Two_product(first, second));
    };
    const auto step_of = [&](Double_double coefficient, Double_double& c, Double_double& d) {
        d = Div({1, 0}, kept_off_zero(Add({1, 0}, Mul(coefficient, d))));
        c = kept_off_zero(Add({1, 0}, Div(coefficient, c)));
        return Mul(d, c);
    };
    Double_double c = {1, 0};
    Double_double d = Div({1, 0}, kept_off_zero(Add({1, 0}, Div(Mul({-(a + b), 0}, x), {a + 1, 0}))));
    Double_double h = d;
    for (int m = 1; m <= Max_fraction_steps; ++m) {
        // m (b - m), (a + m) and (a + b + m) are exact: a and b are halves
        // of whole numbers far below 2^52 wherever this converges.
        const Double_double even = step_of(coefficient(m * (b - m), a - 1 + 2 * m, a + 2 * m), c, d);
        const Double_double odd = step_of(coefficient(-(a + m) * (a + b + m), a + 2 * m, a + 1 + 2 * m), c, d);
        h = Mul(h, Mul(even, odd));
        if (!std::isfinite(h.hi)) break;
        if (std::fabs(even.hi - 1 + even.lo) <= Fraction_tolerance && std::fabs(odd.hi - 1 + odd.lo) <= Fraction_tolerance)
            return h.hi + h.lo;
    }
    distrib::Raise_if(true, distrib::Iteration_limit_reached);
    return h.hi;
}

// The asymptotic series of ln(Gamma(a + 1/2) / Gamma(a)) from Stirling's
// series of both, for a >= 30 (the first term left out is below 1e-16).
double Half_ratio_series(double a)
{
    // (a) ln(a + 1/2) - (a - 1/2) ln a - 1/2, regrouped so that no large
    // logarithms cancel.
    const double main = 0.5 * Log(a) + (a * Log1p(0.5 / a) - 0.5);
    static constexpr double coefficients[] = {1.0 / 12, -1.0 / 360, 1.0 / 1260, -1.0 / 1680, 1.0 / 1188};
    const double inverse_shifted = 1 / (a + 0.5);
    const double inverse = 1 / a;
    double power_shifted = inverse_shifted;
    double power = inverse;
    double corrections = 0;
    for (const double c : coefficients) {
        corrections += c * (power_shifted - power);
        power_shifted *= inverse_shifted * inverse_shifted;
        power *= inverse * inverse;
    }
    return main + corrections;
}

} // namespace

double Log1p(double u)
{
    const double w = 1 + u;
    if (w == 1) return u;
    // The rounding of 1 + u cancels between the logarithm and w - 1.
    return Log(w) * (u / (w - 1));
}

double Log_gamma_half_ratio(double a)
{
    // Gamma(a + 1/2) / Gamma(a) = Gamma(a + m + 1/2) / Gamma(a + m) times
    // the product of (a + j) / (a + j + 1/2), j < m: raise a into the
    // series' range.
    double product = 1;
    while (a < 30) {
        product *= a / (a + 0.5);
        a += 1;
    }
    return Half_ratio_series(a) + Log(product);
}

double Student_t_upper_tail(double df, double t)
{
    if (std::isnan(t) || std::isnan(df)) return t + df;
    if (t < 0) return 1 - Student_t_upper_tail(df, -t);
    if (t == 0) return 0.5;
    if (std::isinf(t)) return 0;
    const double a = df / 2;
    constexpr double b = 0.5;
    // The beta function's argument x = df / (df + t^2) and 1 - x with their
    // logarithms, from u = t^2 / df so that neither loses digits at either
    // end (ln x = -ln(1 + u) keeps its relative accuracy where a ln x is
    // large).
    Double_double x, one_minus_x;
    double ln_x, ln_one_minus_x;
    const double u = t * t / df;
    if (std::isfinite(u)) {
        const Double_double one_plus_u = Two_sum(1, u);
        x = Div({1, 0}, one_plus_u);
        one_minus_x = Div({u, 0}, one_plus_u);
        ln_x = -Log1p(u);
        ln_one_minus_x = 2 * Log(t) - Log(df) + ln_x;
    } else {
        const double w = df / t / t;
        const Double_double one_plus_w = Two_sum(1, w);
        x = Div({w, 0}, one_plus_w);
        one_minus_x = Div({1, 0}, one_plus_w);
        ln_one_minus_x = -Log1p(w);
        ln_x = Log(df) - 2 * Log(t) + ln_one_minus_x;
    }
    // x^a (1 - x)^b / B(a, b) with ln B(a, 1/2) = ln Gamma(1/2) - ln(Gamma(a + 1/2) / Gamma(a)).
    const double ln_power_terms = a * ln_x + b * ln_one_minus_x - (Half_ln_pi - Log_gamma_half_ratio(a));
    const double power_terms = Exp(ln_power_terms);
    if (x.hi < (a + 1) / (a + b + 2)) return 0.5 * (power_terms * Beta_fraction(x, a, b) / a);
    // I_x(a, b) = 1 - I_(1-x)(b, a): the tail is at least a few hundredths
    // here, so the difference keeps its digits.
    return 0.5 * (1 - power_terms * Beta_fraction(one_minus_x, b, a) / b);
}

} // namespace analysis
