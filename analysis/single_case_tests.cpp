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

#include "Raruzid_Izivid_Oravuv.h"
#include "confidence_limits.h"

namespace analysis {

namespace {

constexpr long double Alpha = 0.05L;

// One minus the t distribution function at |t|: the one-tailed p value.
double Upper_tail(int df, double t) { return 1 - Raruzid_Izivid_Oravuv::Student_t_cdf(df, std::fabs(t)); }

struct Deficit {
    double t, p, P, L, U;
};

// The deficit test on one task; the limits are filled in later, in their
// place in the order of the run.
Deficit Deficit_test(double score, double mean, double sd, int n, int df)
{
    Deficit d{};
    d.t = (score - mean) / (sd * std::sqrt((n + 1.0) / n));
    d.p = Upper_tail(df, d.t);
    d.P = d.t >= 0 ? 100 * (1 - d.p) : 100 * d.p;
    return d;
}

// The 95% limits of the percentage of controls below (or, for the
// discrepancy, beyond) the patient, for the standardized size v scaled by
// sqrt(n).
void Limits(int n, double v, double& lower, double& upper)
{
    lower = Percentage_limit(n, v, Lower_limit_level);
    upper = Percentage_limit(n, v, Upper_limit_level);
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

Results Compute_results(const Inputs& in, int test_choice)
{
    Results res;
    const int n = in.n;
    res.df = n - 1;
    const double root_n = std::sqrt(static_cast<double>(n));

    res.zX = (in.x - in.mX) / in.sX;
    res.zY = (in.y - in.mY) / in.sY;

    if (test_choice == 1) {
        res.D = (in.x - in.mX) - (in.y - in.mY);
        res.V = in.sX * in.sX + in.sY * in.sY - 2 * in.sX * in.sY * in.r;
        res.t = res.D / std::sqrt(res.V * (n + 1.0) / n);
    } else {
        res.t = Revised_standardized_t(res.zX, res.zY, in.r, n);
    }
    double p1 = Upper_tail(res.df, res.t);
    res.p2 = 2 * p1;
    res.P = 100 * p1;
    if (test_choice == 1) Limits(n, -root_n * std::fabs(res.D) / std::sqrt(res.V), res.L, res.U);

    Deficit x = Deficit_test(in.x, in.mX, in.sX, n, res.df);
    Deficit y = Deficit_test(in.y, in.mY, in.sY, n, res.df);
    Limits(n, root_n * (in.x - in.mX) / in.sX, x.L, x.U);
    Limits(n, root_n * (in.y - in.mY) / in.sY, y.L, y.U);
    res.tX = x.t, res.pX = x.p, res.PX = x.P, res.LX = x.L, res.UX = x.U;
    res.tY = y.t, res.pY = y.p, res.PY = y.P, res.LY = y.L, res.UY = y.U;

    bool deficit_x = Significant(res.pX) && res.tX < 0;
    bool deficit_y = Significant(res.pY) && res.tY < 0;
    bool discrepancy = Significant(res.p2);
    res.Strong_dissociation = deficit_x && deficit_y && discrepancy;
    res.Classical_dissociation = (deficit_y && Within_normal_limits(res.pX) && discrepancy) ||
                                 (deficit_x && Within_normal_limits(res.pY) && discrepancy);
    res.No_dissociation = !res.Strong_dissociation && !res.Classical_dissociation;
    return res;
}

} // namespace analysis
