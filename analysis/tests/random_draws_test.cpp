// The generator's values against their distributions: moments in closed form
// and quantiles from Boost.Math, each within four standard errors of its
// estimate; the stream as a function of the seed alone.

#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <limits>
#include <vector>

#include "random_draws.h"

namespace {

using analysis::Random_draws;

// The first output of std::mt19937_64 with its default seed, 5489, as
// the C++ standard fixes the engine.
constexpr std::uint64_t First_output_seed_5489 = 14514284786278117030ull;

TEST(RandomDraws, UniformIsTheEnginesTop53BitsCentred)
{
    Random_draws random(5489);
    double expected = (static_cast<double>(First_output_seed_5489 >> 11) + 0.5) / 9007199254740992.0;
    EXPECT_EQ(random.Uniform(), expected);
}

TEST(RandomDraws, SameSeedSameStreamOtherSeedOtherStream)
{
    Random_draws a(42), b(42), c(43);
    bool all_equal_to_c = true;
    for (int i = 0; i < 1000; ++i) {
        double chi_a = a.Chi_square(3.5), chi_b = b.Chi_square(3.5), chi_c = c.Chi_square(3.5);
        ASSERT_EQ(chi_a, chi_b) << "draw " << i;
        double normal_a = a.Normal(), normal_b = b.Normal(), normal_c = c.Normal();
        ASSERT_EQ(normal_a, normal_b) << "draw " << i;
        all_equal_to_c = all_equal_to_c && chi_a == chi_c && normal_a == normal_c;
    }
    EXPECT_FALSE(all_equal_to_c);
}

// The order in which the methods consume the engine decides every figure
// the Bayesian tests print; these values pin it (to a tolerance that allows
// a last-bit difference in the C library's log).
TEST(RandomDraws, NormalStreamOfTheDefaultSeedIsPinned)
{
    Random_draws random(analysis::Default_seed);
    const double expected[] = {0.17428856913537111, 1.9300889731073188, -2.3707988410600978, -1.0250597296063197};
    for (double value : expected) EXPECT_NEAR(random.Normal(), value, 1e-12);
}

TEST(RandomDraws, UniformStaysInsideTheOpenInterval)
{
    Random_draws random(7);
    const int n = 1'000'000;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        double u = random.Uniform();
        ASSERT_GT(u, 0);
        ASSERT_LT(u, 1);
        sum += u;
    }
    EXPECT_NEAR(sum / n, 0.5, 4 * std::sqrt(1.0 / 12 / n));
}

// Fraction of values at or below x, with the standard error of an empirical
// distribution function at probability q.
void Expect_fraction_below(const std::vector<double>& values, double x, double q, const char* what)
{
    double below = 0;
    for (double v : values) below += v <= x;
    double n = static_cast<double>(values.size());
    EXPECT_NEAR(below / n, q, 4 * std::sqrt(q * (1 - q) / n)) << what << " at the " << q << " quantile " << x;
}

struct Moments {
    double mean, variance;
};

Moments Sample_moments(const std::vector<double>& values)
{
    double n = static_cast<double>(values.size()), sum = 0, squares = 0;
    for (double v : values) sum += v;
    double mean = sum / n;
    for (double v : values) squares += (v - mean) * (v - mean);
    return {mean, squares / (n - 1)};
}

TEST(RandomDraws, NormalMomentsAndQuantiles)
{
    Random_draws random(11);
    std::vector<double> values(1'000'000);
    for (double& v : values) v = random.Normal();
    double n = static_cast<double>(values.size());
    auto m = Sample_moments(values);
    EXPECT_NEAR(m.mean, 0, 4 / std::sqrt(n));
    // The variance of a sample variance of normal values is 2 sigma^4 / (n - 1).
    EXPECT_NEAR(m.variance, 1, 4 * std::sqrt(2 / (n - 1)));
    boost::math::normal standard;
    // The outer levels lie in the tail beyond the base strip (|z| > 3.654).
    for (double q : {0.00005, 0.001, 0.025, 0.16, 0.5, 0.84, 0.975, 0.999, 0.99995})
        Expect_fraction_below(values, boost::math::quantile(standard, q), q, "normal");
}

// Values beyond r = 3.6541528853610088, where the ziggurat's base strip
// hands over to its own tail sampler, are rare (2.6e-4 of all), so the
// quantile checks above barely see their shape. Their mean excess over r has
// the closed form phi(r) / (1 - Phi(r)) - r, and their standard deviation is
// below 1 / r.
TEST(RandomDraws, NormalTailBeyondTheBaseStrip)
{
    const double r = 3.6541528853610088;
    Random_draws random(13);
    double excess = 0, count = 0;
    for (int i = 0; i < 16'000'000; ++i) {
        double z = std::fabs(random.Normal());
        if (z > r) excess += z - r, ++count;
    }
    boost::math::normal standard;
    double mills = boost::math::pdf(standard, r) / boost::math::cdf(boost::math::complement(standard, r));
    EXPECT_NEAR(excess / count, mills - r, 4 / r / std::sqrt(count));
}

// Shapes below one take the scaled branch (k = 0.5, 1); large k must keep
// its shape where a sum of squares would be out of the question.
class ChiSquare : public testing::TestWithParam<double> {};

TEST_P(ChiSquare, MomentsAndQuantiles)
{
    const double k = GetParam();
    Random_draws random(static_cast<std::uint64_t>(k * 10) + 1);
    std::vector<double> values(200'000);
    for (double& v : values) v = random.Chi_square(k);
    double n = static_cast<double>(values.size());
    auto m = Sample_moments(values);
    EXPECT_NEAR(m.mean, k, 4 * std::sqrt(2 * k / n));
    // The fourth central moment of chi-square(k) is 12 k^2 + 48 k, so the
    // sample variance has variance about (8 k^2 + 48 k) / n.
    EXPECT_NEAR(m.variance, 2 * k, 4 * std::sqrt((8 * k * k + 48 * k) / n));
    boost::math::chi_squared distribution(k);
    for (double q : {0.01, 0.1, 0.5, 0.9, 0.99})
        Expect_fraction_below(values, boost::math::quantile(distribution, q), q, "chi-square");
    for (double v : values) ASSERT_GT(v, 0);
}

INSTANTIATE_TEST_SUITE_P(DegreesOfFreedom, ChiSquare, testing::Values(0.5, 1.0, 2.0, 3.0, 19.0, 1000.0, 2147483646.0));

TEST(RandomDraws, ChiSquareRefusesDegreesOfFreedomItCannotDraw)
{
    Random_draws random(1);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (double k : {0.0, -1.0, nan, inf}) EXPECT_THROW(random.Chi_square(k), std::domain_error) << k;
}

} // namespace
