#include "power_exact.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "distrib.h"

namespace analysis {

using distrib::Extended;
using namespace distrib::literals;

namespace {

// The t value below which a central t with df degrees of freedom has the
// probability tail. The distribution module's t function takes the normal
// one above 1000 degrees of freedom (off by some 1e-3 in the quantile, which
// moves the power in its fourth digit), so its quantile is only the start of
// Newton steps on the exact function, P(T < x) = I(df / (df + x^2); df / 2,
// 1/2) / 2 for x < 0 and one minus that above; from there two or three
// steps settle to the last digits.
Extended Critical_t(Extended df, Extended tail)
{
    const distrib::tT_distribution t(df);
    Extended x = t.Quantile(tail);
    constexpr int Max_steps = 50;
    for (int step = 0; step < Max_steps; ++step) {
        const Extended half_tail = distrib::Incomplete_beta(df / (df + x * x), df / 2, 0.5_ext) / 2;
        const Extended cdf = x < 0 ? half_tail : 1 - half_tail;
        const Extended change = (cdf - tail) / t.Density(x);
        if (!std::isfinite(change)) break;
        x -= change;
        if (std::fabs(change) <= 1e-14_ext * (1 + std::fabs(x))) return x;
    }
    throw std::runtime_error("the critical t value did not settle");
}

// P(T_df(delta) < c).
Extended Below(Extended df, Extended delta, Extended c)
{
    return distrib::tNon_central_t_distribution(df, delta).Cdf(c);
}

} // namespace

double Exact_power(const Power_question& question, int n)
{
    if (Is_simulated(question.test)) throw EPower_argument_error("this test's power is simulated, not exact");
    if (n < Smallest_n(question.test) || n > Max_n)
        throw EPower_argument_error("the number of controls must lie between " +
                                    std::to_string(Smallest_n(question.test)) + " and " + std::to_string(Max_n));
    Check_question(question);

    const Extended df = n - 1;
    const Extended delta = Standardized_effect(question) / std::sqrt((n + 1.0_ext) / n);
    const bool two_sided = question.alternative == Alternative::two_sided;
    // The lower critical t; the upper one is its mirror image, so the
    // greater tail is read as the lower tail of the mirrored noncentral t
    // instead of as one minus a value near 1.
    const Extended critical = Critical_t(df, two_sided ? question.alpha / 2.0_ext : question.alpha);
    switch (question.alternative) {
    case Alternative::less:
        return static_cast<double>(Below(df, delta, critical));
    case Alternative::greater:
        return static_cast<double>(Below(df, -delta, critical));
    case Alternative::two_sided:
        break;
    }
    return static_cast<double>(Below(df, delta, critical) + Below(df, -delta, critical));
}

} // namespace analysis
