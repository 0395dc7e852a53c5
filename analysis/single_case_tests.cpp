// The single-case tests: the patient's scores against a control sample
// given by its means, standard deviations, correlation and size.
//   - Deficit on one task: the single-case t test (1998),
//     t = (x - m) / (s sqrt((n + 1) / n)), one-tailed, df = n - 1.
//   - Discrepancy: the unstandardized difference test, or the revised
//     standardized difference test (2005), whose t is the positive root of a
//     quadratic in t^2; both two-tailed with df = n - 1.
// Every p value comes from Student_t_cdf; the limits of the estimates from
// the noncentral t search of confidence_limits.cpp.

#include "single_case_tests.h"

#include <cmath>
#include <limits>

#include "Raruzid_Izivid_Oravuv.h"
#include "confidence_limits.h"

namespace analysis {

namespace {

constexpr Extended Alpha = 0.05L;
constexpr Extended Not_searched = std::numeric_limits<Extended>::quiet_NaN();
constexpr double Not_found = std::numeric_limits<double>::quiet_NaN();

// One minus the t distribution function at |t|: the one-tailed p value.
double Upper_tail(int df, double t) { return 1 - Raruzid_Izivid_Oravuv::Student_t_cdf(df, std::fabs(t)); }

// The 95% limits of the percentage of controls below (or, for the
// discrepancy, beyond) the patient, for the standardized size v scaled by
// sqrt(n), with the noncentrality parameters behind them.
void Find_limits(int n, double v, Interval& limits, Noncentrality_interval& noncentrality)
{
    const Limit lower = Abnormality_limit(n, v, Lower_limit_level);
    const Limit upper = Abnormality_limit(n, v, Upper_limit_level);
    limits = {lower.percent, upper.percent};
    const auto delta = [](const Limit& limit) { return limit.searched ? limit.delta : Not_searched; };
    noncentrality = {delta(lower), delta(upper)};
}

bool Significant(double p) { return p < Alpha; }
bool Within_normal_limits(double p) { return p > Alpha; }

} // namespace

double Revised_standardized_t(double zX, double zY, double r, int n)
{
    // Sample-size products in floating point: n (n - 1)^2 overflows 32 bits
    // from n of about 1600 on.
    double nd = n;
    double m1 = nd - 1;
    double a = (1 - r * r) * (1 + r);
    double b = (1 - r) * (4 * m1 * m1 + 4 * (1 + r) * m1 + (1 + r) * (5 + r));
    double minus_c = 2 * (zX - zY) * (zX - zY) * nd * m1 * m1 / (nd + 1);
    // t^2 is the positive root of a t^4 + b t^2 + c = 0. The textbook form
    // (-b + sqrt(b^2 - 4ac)) / 2a loses every digit to cancellation when 4ac
    // is tiny beside b^2 (r near -1 makes a tiny); the equal form
    // -2c / (b + sqrt(b^2 - 4ac)) has no cancellation.
    double t_squared = 2 * minus_c / (b + std::sqrt(b * b + 4 * a * minus_c));
    return std::sqrt(t_squared);
}

// The limits of the deficit estimate are filled in later, in their place in
// the order of the run.
Deficit_result Deficit_test(double score, double mean, double sd, int n)
{
    Deficit_result d;
    d.df = n - 1;
    d.t = (score - mean) / (sd * std::sqrt((n + 1.0) / n));
    d.p = Upper_tail(d.df, d.t);
    d.estimate = d.t >= 0 ? 100 * (1 - d.p) : 100 * d.p;
    return d;
}

Difference_result Difference_test_of(const Inputs& in, Difference_test test)
{
    const Control_sample& c = in.control;
    const Patient& patient = in.patient;
    const int n = c.n;
    Difference_result diff;
    diff.kind = test;
    diff.df = n - 1;
    if (test == Difference_test::unstandardized) {
        diff.D = (patient.x - c.mX) - (patient.y - c.mY);
        diff.V = c.sX * c.sX + c.sY * c.sY - 2 * c.sX * c.sY * c.r;
        diff.t = diff.D / std::sqrt(diff.V * (n + 1.0) / n);
    } else {
        diff.t = Revised_standardized_t((patient.x - c.mX) / c.sX, (patient.y - c.mY) / c.sY, c.r, n);
    }
    diff.p_one_tailed = Upper_tail(diff.df, diff.t);
    diff.p_two_tailed = 2 * diff.p_one_tailed;
    diff.estimate = 100 * diff.p_one_tailed;
    return diff;
}

double Deficit_size(double score, double mean, double sd, int n)
{
    return std::sqrt(static_cast<double>(n)) * (score - mean) / sd;
}

double Discrepancy_size(const Difference_result& difference, int n)
{
    return -std::sqrt(static_cast<double>(n)) * std::fabs(difference.D) / std::sqrt(difference.V);
}

Analysis_result Compute_tests(const Inputs& in, Difference_test test)
{
    Analysis_result res;
    res.inputs = in;
    const Control_sample& c = in.control;
    const Patient& patient = in.patient;
    const int n = c.n;

    res.zX = (patient.x - c.mX) / c.sX;
    res.zY = (patient.y - c.mY) / c.sY;

    res.difference = Difference_test_of(in, test);
    Difference_result& diff = res.difference;
    if (test == Difference_test::unstandardized) {
        diff.limits = Interval{Not_found, Not_found};
        diff.noncentrality = Noncentrality_interval{Not_searched, Not_searched};
    }
    res.deficit_x = Deficit_test(patient.x, c.mX, c.sX, n);
    res.deficit_y = Deficit_test(patient.y, c.mY, c.sY, n);
    for (Deficit_result* d : {&res.deficit_x, &res.deficit_y}) {
        d->limits = {Not_found, Not_found};
        d->noncentrality = {Not_searched, Not_searched};
    }

    const bool deficit_x = Significant(res.deficit_x.p) && res.deficit_x.t < 0;
    const bool deficit_y = Significant(res.deficit_y.p) && res.deficit_y.t < 0;
    const bool discrepancy = Significant(diff.p_two_tailed);
    if (deficit_x && deficit_y && discrepancy)
        res.verdict = Verdict::strong_dissociation;
    else if ((deficit_y && Within_normal_limits(res.deficit_x.p) && discrepancy) ||
             (deficit_x && Within_normal_limits(res.deficit_y.p) && discrepancy))
        res.verdict = Verdict::classical_dissociation;
    else
        res.verdict = Verdict::no_dissociation;
    return res;
}

Analysis_result Compute_results(const Inputs& in, Difference_test test)
{
    Analysis_result res = Compute_tests(in, test);
    const Control_sample& c = in.control;
    const Patient& patient = in.patient;
    const int n = c.n;
    Difference_result& diff = res.difference;
    if (test == Difference_test::unstandardized)
        Find_limits(n, Discrepancy_size(diff, n), *diff.limits, *diff.noncentrality);
    Find_limits(n, Deficit_size(patient.x, c.mX, c.sX, n), res.deficit_x.limits, res.deficit_x.noncentrality);
    Find_limits(n, Deficit_size(patient.y, c.mY, c.sY, n), res.deficit_y.limits, res.deficit_y.noncentrality);
    return res;
}

} // namespace analysis
