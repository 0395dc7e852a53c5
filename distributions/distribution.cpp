// The root of the distribution family (parameter records and checks, support,
// the operations every distribution shares) and the generic quantile search of
// the continuous distributions.
//
// Quantile search: the bracket starts at the mean +- two standard deviations
// (or 0 +- 8), is widened outward by a factor 8 from the centre until it holds
// p, and is then narrowed by Newton steps that are taken only when they move
// less than half the bracket width, bisection otherwise. It needs Cdf to
// reach p inside the support; where Cdf numerically does not (a probability
// within rounding of 0 or 1, a distribution function flat at the support end),
// the search raises EArgumentError(Quantile_not_bracketed) instead of looping.

#include "distrib.h"
#include "fp_checks.h"
#include "iteration_cap.h"

#include <cmath>
#include <stdexcept>

namespace distrib {

bool tDistribution::Set_parameters(Extended p1, Extended p2, Extended p3)
{
    Parameters[1].Value = p1;
    Parameters[2].Value = p2;
    Parameters[3].Value = p3;
    for (int i = 1; i <= Parameter_count; ++i) Check_parameter(i);
    Support_lower = -Infinite_bound;
    Support_upper = Infinite_bound;
    return true;
}

bool tDistribution::Check_parameter(int i) const
{
    if (i < 1 || i > Parameter_count) throw std::out_of_range("distrib: no parameter record with this number");
    const tParameter& r = Parameters[static_cast<std::size_t>(i)];
    const auto identifier = [i](Check_kind kind) { return Parameter_check_identifier(i, kind); };
    if (!r.Whole_number) {
        Raise_if_out_of_range(identifier(Check_kind::not_above_lower_bound), r.Value, r.Lower_bound);
        Raise_if_out_of_range(identifier(Check_kind::not_below_upper_bound), r.Value, r.Upper_bound);
        return true;
    }
    // A whole-number parameter (a count) may equal its lower bound.
    Raise_if_out_of_range(identifier(Check_kind::below_lower_bound), r.Value, r.Lower_bound);
    Raise_if_out_of_range(identifier(Check_kind::not_below_upper_bound), r.Value, r.Upper_bound);
    Raise_if(!Is_whole(r.Value), identifier(Check_kind::not_whole));
    return true;
}

bool tDistribution::In_support(Extended x) const
{
    fp::Number(x);
    return Support_lower <= x && x <= Support_upper;
}

Extended tDistribution::Density(Extended x) const
{
    fp::Number(x);
    return 0;
}

Extended tDistribution::Point_probability(Extended x) const
{
    fp::Number(x);
    return 0;
}

Extended tDistribution::Cdf(Extended x) const
{
    // Serves only points outside the support: every concrete distribution
    // overrides Cdf, which Interval_probability is built on.
    if (fp::Number(x) < Support_lower) return 0;
    if (x >= Support_upper) return 1;
    return Interval_probability(Support_lower, x);
}

Extended tDistribution::Interval_probability(Extended a, Extended b) const
{
    fp::Number(a);
    fp::Number(b);
    if (a < Support_lower) a = Support_lower;
    if (b > Support_upper) b = Support_upper;
    Extended result;
    if (b >= Infinite_bound)
        result = 1 - Cdf(a) + Point_probability(a);
    else if (a <= -Infinite_bound)
        result = Cdf(b);
    else
        result = Cdf(b) - Cdf(a) + Point_probability(a);
    if (result < 0) result = 0;
    if (result > 1) result = 1;
    return result;
}

bool tDistribution::Has_mean() const
{
    return true;
}

bool tDistribution::Has_variance() const
{
    return true;
}

Extended tDistribution::Std_dev() const
{
    Raise_if(!Has_variance(), No_variance);
    return fp::Sqrt(Variance());
}

Extended tDistribution::Random_value() const
{
    return Quantile(Uniform_random());
}

void tContinuous_distribution::Cdf_and_density(Extended x, Extended& cdf, Extended& density) const
{
    cdf = Cdf(x);
    density = Density(x);
}

Extended tContinuous_distribution::Quantile(Extended p) const
{
    Raise_if_out_of_range(Below_lower_bound, p, 0);
    if (Same_value(0, p)) return Support_lower;
    Raise_if_out_of_range(Above_upper_bound, p, 1);
    if (Same_value(1, p)) return Support_upper;

    Extended low = Support_lower;
    Extended high = Support_upper;
    const Extended centre = Has_mean() ? Mean() : (low + high) / 2;
    const Extended half_width = Has_variance() ? 2 * Std_dev() : 8;
    if (high > centre + half_width) high = centre + half_width;
    if (low < centre - half_width) low = centre - half_width;

    // Widen upward until Cdf(high) >= p.
    bool moved_up = false;
    while (Cdf(high) < p) {
        Extended wider = centre + 8 * (high - centre);
        if (wider > Support_upper) wider = Support_upper;
        if (!(wider > high)) Raise_if(true, Quantile_not_bracketed);
        low = high;
        high = wider;
        moved_up = true;
    }
    // Widen downward until Cdf(low) <= p. Not needed after an upward move
    // (then Cdf(low) < p already); otherwise always tried, so that the
    // bracket holds p also when the support cut it at the top.
    if (!moved_up) {
        while (Cdf(low) > p) {
            Extended wider = centre + 8 * (low - centre);
            if (wider < Support_lower) wider = Support_lower;
            if (!(wider < low)) Raise_if(true, Quantile_not_bracketed);
            high = low;
            low = wider;
        }
    }

    Extended x = (low + high) / 2;
    Extended x_prev;
    Iteration_cap cap(2000);
    do {
        Extended cdf, d;
        Cdf_and_density(x, cdf, d);
        const Extended f = cdf - p;
        x_prev = x;
        if (f <= 0) low = x;
        if (f >= 0) high = x;
        if ((high - low) * d > std::fabs(2 * f))
            x = x - fp::Div(f, d);
        else
            x = (low + high) / 2;
        cap.Step();
    } while (!(std::fabs(x - x_prev) < Tolerance));
    return x;
}

} // namespace distrib
