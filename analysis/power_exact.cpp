#include "power_exact.h"

#include <cmath>
#include <string>

#include "distrib.h"

namespace analysis {

namespace {

// P(T_df(delta) < c).
long double Below(long double df, long double delta, long double c)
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

    const long double df = n - 1;
    const long double delta = Standardized_effect(question) / std::sqrt((n + 1.0L) / n);
    const bool two_sided = question.alternative == Alternative::two_sided;
    // The lower critical t; the upper one is its mirror image, so the
    // greater tail is read as the lower tail of the mirrored noncentral t
    // instead of as one minus a value near 1.
    const long double critical =
        distrib::tT_distribution(df).Quantile(two_sided ? question.alpha / 2.0L : question.alpha);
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
