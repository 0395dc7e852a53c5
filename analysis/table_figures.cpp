#include "table_figures.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "confidence_limits.h"
#include "portable_math.h"
#include "single_case_tests.h"
#include "standard_normal.h"
#include "student_t_tail.h"

namespace analysis {

namespace {

constexpr double Not_found = std::numeric_limits<double>::quiet_NaN();

// The searched delta behind a limit: the analysis's own, or where it spared
// the search (or made none) the search's. It lies on a grid of 2^-20 within
// +-32768, so it converts to double exactly, and z = delta / sqrt(n) is
// formed in double: the same bits in the page, whose long double is wider.
Extended Searched_delta(Extended found, int n, double v, Extended q)
{
    return std::isnan(found) ? Noncentrality_limit(n - 1, v, q) : found;
}

struct Limit_pair {
    Interval percent;
    Interval zcc;
};

Limit_pair Limits_of(const Noncentrality_interval& found, int n, double v, bool& out_of_range)
{
    const double root_n = std::sqrt(static_cast<double>(n));
    Limit_pair pair{{Not_found, Not_found}, {Not_found, Not_found}};
    const auto one = [&](Extended delta, Extended q, double& percent, double& z) {
        try {
            const Extended searched = Searched_delta(delta, n, v, q);
            const Table_limit limit = Table_limit_of(static_cast<double>(searched) / root_n, 1 / root_n, n - 1, v, q);
            percent = limit.percent;
            z = limit.z;
        } catch (const ESearch_range_error&) {
            out_of_range = true;
        }
    };
    one(found.lower, Lower_limit_level, pair.percent.lower, pair.zcc.lower);
    one(found.upper, Upper_limit_level, pair.percent.upper, pair.zcc.upper);
    return pair;
}

Table_deficit Deficit_figures(const Deficit_result& d, double score, double mean, double sd, int n, bool& out_of_range)
{
    Table_deficit figures;
    const Tail_figures tail = Tail_figures_of(d.t, d.df);
    figures.p = tail.p;
    figures.estimate = tail.percent_below;
    const Limit_pair limits = Limits_of(d.noncentrality, n, Deficit_size(score, mean, sd, n), out_of_range);
    figures.limits = limits.percent;
    figures.zcc = limits.zcc;
    return figures;
}

// Half the cell the search ends in: it returns the midpoint of a bracket of
// width 2^-19.
constexpr double Half_cell = 0x1p-20;
// The bound on the error of the noncentral t distribution function that the
// search assumes (confidence_limits.cpp).
constexpr double Cdf_error = 1e-9;
constexpr double Inverse_root_two_pi = 0.39894228040143267794;
constexpr double Ln_10 = 2.30258509299404568402;
// Digits of a double that a shortest text can need.
constexpr int Double_digits = 17;

// The standard normal quantile of p < 1/2 by a rational approximation
// (relative error about 1e-9), enough for an error bound.
double Lower_normal_quantile(double p)
{
    if (p < 0.02425) {
        const double u = std::sqrt(-2 * portable_math::Log(p));
        return (((((-7.784894002430293e-03 * u - 3.223964580411365e-01) * u - 2.400758277161838e+00) * u -
                  2.549732539343734e+00) * u + 4.374664141464968e+00) * u + 2.938163982698783e+00) /
               ((((7.784695709041462e-03 * u + 3.224671290700398e-01) * u + 2.445134137142996e+00) * u +
                 3.754408661907416e+00) * u + 1);
    }
    const double u = p - 0.5;
    const double r = u * u;
    return (((((-3.969683028665376e+01 * r + 2.209460984245205e+02) * r - 2.759285104469687e+02) * r +
              1.383577518672690e+02) * r - 3.066479806614716e+01) * r + 2.506628277459239e+00) * u /
           (((((-5.447609879822406e+01 * r + 1.615858368580409e+02) * r - 1.556989798598866e+02) * r +
             6.680131188771972e+01) * r - 1.328068155288572e+01) * r + 1);
}

// How far the searched delta may lie from the exact one: half the last cell,
// plus the distance over which the distribution function's error can put a
// point on the wrong side of the root, the slope taken from the normal
// approximation of T = (Z + delta) / S, with S's spread from its mean
// sqrt(2/df) Gamma((df+1)/2) / Gamma(df/2), and halved for safety. Computed
// from the inputs alone with the program's own functions, so that the page
// rounds as the native program does.
double Delta_error(double df, double v, double q)
{
    const double mean_s = std::sqrt(2 / df) * portable_math::Exp(Log_gamma_half_ratio(df / 2));
    const double scale = std::sqrt(1 + v * v * std::fmax(1 - mean_s * mean_s, 0.0));
    const double probit = Lower_normal_quantile(std::fmin(q, 1 - q));
    const double slope = Inverse_root_two_pi * portable_math::Exp(-0.5 * probit * probit) / scale / 2;
    return Half_cell + Cdf_error / slope;
}

} // namespace

Table_limit Table_limit_of(double z, double z_per_delta, double df, double v, Extended q)
{
    const double z_error = Delta_error(df, v, static_cast<double>(q)) * std::fabs(z_per_delta);
    const double percent = 100 * Phi(z);
    // d(100 Phi(z)) = 100 phi(z) dz.
    const double percent_error = 100 * Inverse_root_two_pi * portable_math::Exp(-0.5 * z * z) * z_error;
    return {Rounded_to_error(percent, percent_error), Rounded_to_error(z, z_error)};
}

double Rounded_to_error(double value, double error)
{
    if (!std::isfinite(value) || !(error > 0) || !std::isfinite(error) || value == 0) return value;
    // The decimal place of the error, and the value's leading one.
    const int place = static_cast<int>(std::ceil(portable_math::Log(error) / Ln_10));
    std::array<char, 64> text{};
    auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, 16);
    const char* exponent_start = std::find(text.data(), written.ptr, 'e') + 1;
    int leading = 0;
    std::from_chars(*exponent_start == '+' ? exponent_start + 1 : exponent_start, written.ptr, leading);
    const int digits = leading - place + 1;
    if (digits >= Double_digits) return value;
    if (digits <= 0) return 0; // the error exceeds the value: no digit is held
    written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    std::from_chars(text.data(), written.ptr, rounded);
    return rounded;
}

Tail_figures Tail_figures_of(double t, int df)
{
    const double beyond = Student_t_upper_tail(df, std::fabs(t));
    return {beyond, t >= 0 ? 100 * (1 - beyond) : 100 * beyond};
}

Table_figures Exact_figures(const Analysis_result& r)
{
    Table_figures figures;
    const Control_sample& c = r.inputs.control;
    const Patient& patient = r.inputs.patient;
    const Difference_result& diff = r.difference;
    figures.p_one_tailed = Student_t_upper_tail(diff.df, std::fabs(diff.t));
    figures.p_two_tailed = 2 * figures.p_one_tailed;
    figures.estimate = 100 * figures.p_one_tailed;
    figures.limits = {Not_found, Not_found};
    if (diff.kind == Difference_test::unstandardized)
        figures.limits = Limits_of(diff.noncentrality.value_or(Noncentrality_interval{Not_found, Not_found}), c.n,
                                   Discrepancy_size(diff, c.n), figures.limits_out_of_range)
                             .percent;
    figures.x = Deficit_figures(r.deficit_x, patient.x, c.mX, c.sX, c.n, figures.limits_out_of_range);
    figures.y = Deficit_figures(r.deficit_y, patient.y, c.mY, c.sY, c.n, figures.limits_out_of_range);
    return figures;
}

} // namespace analysis
