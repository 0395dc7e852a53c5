// The median-unbiased percentage of the deficit test: against the
// noncentrality at which Boost.Math's noncentral t has the observed value as
// its median, and against the posterior median of the percentage drawn
// independently here, which it equals exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "boost_oracle.h"
#include "covariate_deficit_test.h"
#include "covariate_model.h"

namespace {

const analysis::Test_options With_median{analysis::Alternative::less, 0.95, true};

// Controls with mean 0 and SD 1, so that the patient's score is z.
analysis::Covariate_model Standard_controls(int n)
{
    analysis::Control_summary summary;
    summary.n = n;
    summary.means = {0};
    summary.sds = {1};
    summary.correlations = analysis::Matrix::Identity(1);
    return analysis::Fit_covariate_model(summary, 0, {});
}

struct Median_case {
    int n;
    double z;
};

std::string Case_name(const testing::TestParamInfo<Median_case>& info)
{
    std::ostringstream name;
    name << "n" << info.param.n << (info.param.z < 0 ? "_minus_" : "_") << std::fabs(info.param.z);
    std::string text = name.str();
    std::replace(text.begin(), text.end(), '.', '_');
    return text;
}

class Median_unbiased_percentage : public testing::TestWithParam<Median_case> {};

TEST_P(Median_unbiased_percentage, IsNormalOfTheNoncentralityWithTheScoreAsMedian)
{
    const auto [n, z] = GetParam();
    const double root_n = std::sqrt(static_cast<double>(n));
    const auto d = analysis::Covariate_deficit_test(Standard_controls(n), z, {}, With_median);
    ASSERT_FALSE(d.limits_out_of_range);
    const double x = analysis_test::Exact_noncentrality_limit(n - 1, z * root_n, 0.5) / root_n;
    const double expected = 100 * boost::math::cdf(boost::math::normal(), x);
    // The search places delta within about 1e-6 and the figure keeps the
    // digits that holds: 100 Phi(x) moves by about (|x| + 1) relative per
    // unit of x.
    EXPECT_NEAR(d.pct_median, expected, 1e-5 * (std::fabs(x) + 1) * expected) << "x " << x;
    EXPECT_LE(d.pct.lower, d.pct_median);
    EXPECT_LE(d.pct_median, d.pct.upper);
}

std::vector<Median_case> Median_cases()
{
    std::vector<Median_case> cases;
    for (const int n : {5, 20, 1000})
        for (const double z : {-10.0, -6.0, -3.0, -2.0, -1.0, -0.5, 0.0, 0.5, 1.0, 2.0}) cases.push_back({n, z});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Boost, Median_unbiased_percentage, testing::ValuesIn(Median_cases()), Case_name);

// The posterior of the Bayesian deficit test: psi ~ chi-square(n - 1),
// z = z0 sqrt(psi / (n - 1)) - w / sqrt(n) with w standard normal. P(z >= c)
// is P(T_{n-1}(c sqrt n) <= z0 sqrt n), so the posterior median of
// 100 Phi(z) is the median-unbiased percentage. Few controls and a score far
// out, where it lies far from the mean of the posterior (pct).
TEST(Median_unbiased_percentage, IsThePosteriorMedian)
{
    constexpr int n = 5;
    constexpr double z0 = -3;
    constexpr int draws = 1'000'000;
    std::mt19937_64 engine(20261218);
    std::chi_squared_distribution<double> chi_square(n - 1);
    std::normal_distribution<double> normal;
    std::vector<double> z(draws);
    for (double& value : z) value = z0 * std::sqrt(chi_square(engine) / (n - 1)) - normal(engine) / std::sqrt(n);
    // The order statistics 4 standard errors either side of the middle
    // bracket the posterior median.
    const int spread = static_cast<int>(2 * std::sqrt(draws));
    std::nth_element(z.begin(), z.begin() + draws / 2 - spread, z.end());
    const double low = z[draws / 2 - spread];
    std::nth_element(z.begin(), z.begin() + draws / 2 + spread, z.end());
    const double high = z[draws / 2 + spread];
    const auto percent = [](double x) { return 100 * boost::math::cdf(boost::math::normal(), x); };

    const auto d = analysis::Covariate_deficit_test(Standard_controls(n), z0, {}, With_median);
    EXPECT_GT(d.pct_median, percent(low));
    EXPECT_LT(d.pct_median, percent(high));
    EXPECT_GT(d.pct.value, 5 * d.pct_median); // the mean is no stand-in for it here
}

} // namespace
