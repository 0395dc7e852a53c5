#include "covariate_deficit_test.h"

#include <cmath>
#include <functional>
#include <limits>

#include "confidence_limits.h"
#include "student_t_tail.h"
#include "table_figures.h"

namespace analysis {

using namespace distrib::literals;

namespace {

void Raise_if(bool failed, const std::string& what)
{
    if (failed) throw ECovariate_model_error(what);
}

struct Levels {
    Extended lower, upper;
};

// The levels of the noncentrality search for the two limits. The default
// level takes the analysis's own constants, so that the figures equal the
// dissociation analysis's to the last bit.
Levels Levels_of(double level)
{
    if (level == 0.95) return {Lower_limit_level, Upper_limit_level};
    return {(1.0_ext + level) / 2, (1.0_ext - level) / 2};
}

// The level of the median-unbiased estimate: the noncentrality at which the
// observed value is the median of the noncentral t, found as the limits are.
constexpr Extended Median_level = 0.5_ext;

// The percentage and z at the noncentrality the search finds for a level.
using Limit_search = std::function<Table_limit(Extended q)>;

// One figure of search(q), NaN with the flag set where the search would
// leave its range.
void Limit_or_nan(const Limit_search& search, Extended q, double& pct, double* z, Covariate_deficit& d)
{
    try {
        const Table_limit limit = search(q);
        pct = limit.percent;
        if (z) *z = limit.z;
    } catch (const ESearch_range_error&) {
        pct = std::numeric_limits<double>::quiet_NaN();
        if (z) *z = pct;
        d.limits_out_of_range = true;
    }
}

void Fill_limits(const Limit_search& search, Levels levels, bool median, Covariate_deficit& d)
{
    Limit_or_nan(search, levels.lower, d.pct.lower, &d.z.lower, d);
    Limit_or_nan(search, levels.upper, d.pct.upper, &d.z.upper, d);
    if (median) Limit_or_nan(search, Median_level, d.pct_median, nullptr, d);
}

// Without covariates: the limits exactly as the dissociation table gives
// them, from the deltas the deficit test's search finds (a limit it spared is
// searched here). v is formed as the deficit test forms it,
// sqrt(n) (score - mean) / sd, to the last bit.
Limit_search Search_without_covariates(const Covariate_model& model, double difference)
{
    const int n = model.n;
    const double root_n = std::sqrt(static_cast<double>(n));
    const double v = root_n * difference / model.s;
    return [n, root_n, v](Extended q) {
        const Limit found = Abnormality_limit(n, v, q);
        const Extended delta = found.searched ? found.delta : Noncentrality_limit(n - 1, v, q);
        return Table_limit_of(static_cast<double>(delta) / root_n, 1 / root_n, n - 1, v, q);
    };
}

Limit_search Search_with_covariates(const Covariate_model& model, double c, double theta)
{
    const double root_theta = std::sqrt(theta);
    const double v = c / root_theta;
    const int df = model.df;
    return [df, root_theta, v](Extended q) {
        const double delta = static_cast<double>(Noncentrality_limit(df, v, q));
        return Table_limit_of(delta * root_theta, root_theta, df, v, q);
    };
}

// The tail beyond |t|, computed directly: the p values keep their digits far
// out, where 1 - F would leave none.
double Tail_beyond(double t, int df) { return Student_t_upper_tail(df, std::fabs(t)); }

} // namespace

double P_value(double t, int df, Alternative alternative)
{
    const double beyond = Tail_beyond(t, df);
    switch (alternative) {
    case Alternative::less:
        return t < 0 ? beyond : 1 - beyond;
    case Alternative::greater:
        return t > 0 ? beyond : 1 - beyond;
    case Alternative::two_sided:
        break;
    }
    return std::fmin(1.0, 2 * beyond);
}

Covariate_deficit Covariate_deficit_test(const Covariate_model& model, double y0, const Vector& x0,
                                         const Test_options& options)
{
    Raise_if(!(options.level >= 0.5 && options.level <= 0.999), "Das Niveau muss zwischen 0,5 und 0,999 liegen.");
    Raise_if(!std::isfinite(y0), "Der Testwert des Patienten ist keine endliche Zahl.");
    for (const double x : x0) Raise_if(!std::isfinite(x), "Eine Kovariate des Patienten ist keine endliche Zahl.");
    Covariate_deficit d;
    d.n = model.n;
    d.k = model.k;
    d.df = model.df;
    d.predicted = model.Predicted(x0);
    d.s = model.s;
    d.theta = model.Theta(x0);
    d.extrapolated = model.Extrapolated(x0);
    // Without covariates the deficit test's own form of sqrt(1 + 1/n).
    const double spread = model.k == 0 ? std::sqrt((d.n + 1.0) / d.n) : std::sqrt(1 + d.theta);
    d.t = (y0 - d.predicted) / (d.s * spread);
    Raise_if(!std::isfinite(d.t), "Der Abstand des Patienten von der Vorhersage ist zu groß.");
    d.p = P_value(d.t, d.df, options.alternative);
    const double beyond = Tail_beyond(d.t, d.df);
    d.pct.value = d.t >= 0 ? 100 * (1 - beyond) : 100 * beyond;
    d.z.value = (y0 - d.predicted) / d.s;
    const Levels levels = Levels_of(options.level);
    Fill_limits(model.k == 0 ? Search_without_covariates(model, y0 - d.predicted)
                             : Search_with_covariates(model, d.z.value, d.theta),
                levels, options.median_estimate, d);
    return d;
}

} // namespace analysis
