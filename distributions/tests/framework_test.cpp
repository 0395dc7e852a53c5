// The shared behaviour of the distribution family: parameter checks, interval
// probabilities and the generic quantile search, exercised through small
// distributions with closed forms.

#include "argument_error_matchers.h"
#include "distrib.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace distrib;
using distrib_test::Raises_argument_error;

// Standard logistic distribution: Cdf 1/(1 + e^-x), quantile ln(p/(1-p)),
// variance π²/3. The scale factors let a test spoil the Cdf on purpose.
class Logistic : public tContinuous_distribution {
public:
    // With the defaults the Cdf is the plain logistic. Logistic(0.5) caps it at 0.5, and
    // Logistic(0.5, 0.5) keeps it within [0.5, 1].
    Logistic(Extended cdf_scale = 1, Extended cdf_offset = 0) : scale_(cdf_scale), offset_(cdf_offset)
    {
        Set_parameters(0, 0, 0);
    }
    Extended Density(Extended x) const override
    {
        // e^-|x| never overflows. The logistic density is symmetric, so e/(1 + e)² equals e^-x/(1
        // + e^-x)² for either sign of x.
        const Extended e = std::exp(-std::fabs(x));
        return scale_ * e / ((1 + e) * (1 + e));
    }
    Extended Cdf(Extended x) const override
    {
        // Outside the support the base class answers, as it does for NaN checks and the far ends.
        if (!In_support(x)) return tContinuous_distribution::Cdf(x);
        return offset_ + scale_ / (1 + std::exp(-x));
    }
    Extended Mean() const override { return 0; }
    // π²/3.
    Extended Variance() const override { return 3.28986813369645287294L; }

private:
    Extended scale_;
    Extended offset_;
};

// Exponential distribution mirrored onto (-Infinite_bound, 0]: Cdf e^x, mean
// -1, variance 1. Its support ends inside the first bracket of the search.
class Mirrored_exponential : public tContinuous_distribution {
public:
    Mirrored_exponential()
    {
        Set_parameters(0, 0, 0);
        // Set after Set_parameters. In_support then rejects anything above 0, such as 1e-30.
        Support_upper = 0;
    }
    Extended Density(Extended x) const override { return In_support(x) ? std::exp(x) : 0; }
    Extended Cdf(Extended x) const override
    {
        if (!In_support(x)) return tContinuous_distribution::Cdf(x);
        return std::exp(x);
    }
    Extended Mean() const override { return -1; }
    Extended Variance() const override { return 1; }
};

// One whole-number parameter in [2, 10).
class Counting : public tContinuous_distribution {
public:
    explicit Counting(Extended n)
    {
        Parameter_count = 1;
        // Parameter 1 is a whole number bounded by 2 and 10. The Check_parameter test shows that 2
        // passes while 10 and 3.5 fail.
        Parameters[1] = {n, true, 2, 10};
        Set_parameters(n, 0, 0);
    }
    Extended Mean() const override { return 0; }
    Extended Variance() const override { return 1; }
    // Variance still returns 1, so Std_dev must consult Has_variance to raise.
    bool Has_variance() const override { return false; }
};

TEST(Generic_quantile, FindsTheClosedFormQuantile)
{
    const Logistic d;
    for (Extended p : {1e-9L, 0.025L, 0.3L, 0.5L, 0.975L, 0.999L})
        EXPECT_NEAR(d.Quantile(p), std::log(p / (1 - p)), 1e-10L) << "p = " << static_cast<double>(p);
}

TEST(Generic_quantile, ProbabilitiesWithinToleranceOfTheEndsGiveTheSupportEnds)
{
    const Logistic d;
    // 4e-12 lies within Tolerance of 0 and of 1. The whole-line support gives ±Infinite_bound
    // rather than a searched quantile.
    for (Extended p : {0.0L, 4e-12L}) EXPECT_EQ(d.Quantile(p), -Infinite_bound);
    for (Extended p : {1.0L, 1 - 4e-12L}) EXPECT_EQ(d.Quantile(p), Infinite_bound);
}

TEST(Generic_quantile, ProbabilityOutsideTheUnitIntervalIsRejected)
{
    const Logistic d;
    EXPECT_TRUE(Raises_argument_error([&] { d.Quantile(-0.1L); }, 1302, "0"));
    EXPECT_TRUE(Raises_argument_error([&] { d.Quantile(1.5L); }, 1315, "1"));
}

TEST(Generic_quantile, WidensDownwardWhenTheSupportCutsTheTopOfTheBracket)
{
    // The first bracket is [-3, 0]; the 1% quantile ln(0.01) lies below it.
    const Mirrored_exponential d;
    // ln(0.01) ≈ -4.6 lies below the first bracket [-3, 0], so the search must widen downward.
    // ln(0.5) lies inside it.
    EXPECT_NEAR(d.Quantile(0.01L), std::log(0.01L), 1e-10L);
    EXPECT_NEAR(d.Quantile(0.5L), std::log(0.5L), 1e-10L);
}

TEST(Generic_quantile, RaisesWhenTheDistributionFunctionCannotReachP)
{
    // This Cdf never exceeds 0.5, so no bracket can reach 0.9. The shifted Cdf below never falls
    // under 0.5, so 0.1 is unreachable too.
    const Logistic never_above_half(0.5L);
    EXPECT_TRUE(Raises_argument_error([&] { never_above_half.Quantile(0.9L); }, Quantile_not_bracketed,
                                      Message_text(Quantile_not_bracketed)));
    const Logistic never_below_half(0.5L, 0.5L);
    EXPECT_TRUE(Raises_argument_error([&] { never_below_half.Quantile(0.1L); }, Quantile_not_bracketed,
                                      Message_text(Quantile_not_bracketed)));
}

TEST(Random_value, IsTheQuantileOfTheNextUniformDraw)
{
    const Logistic d;
    // Both draws start from the same seeds, so they consume the same uniform value.
    Seed_1 = 12345;
    Seed_2 = 67890;
    const Extended u = Uniform_random();
    Seed_1 = 12345;
    Seed_2 = 67890;
    EXPECT_EQ(d.Random_value(), d.Quantile(u));
}

TEST(Interval_probability, Branches)
{
    const Logistic d;
    const Extended a = -0.5L, b = 1.25L;
    EXPECT_NEAR(d.Interval_probability(a, b), d.Cdf(b) - d.Cdf(a), 1e-18L);
    EXPECT_EQ(d.Interval_probability(b, a), 0); // reversed ends clamp to 0
    // -Infinite_bound and -3e9 both count as an open lower end, giving Cdf(b) exactly with no
    // subtraction.
    EXPECT_EQ(d.Interval_probability(-Infinite_bound, b), d.Cdf(b));
    EXPECT_EQ(d.Interval_probability(-3e9L, b), d.Cdf(b));
    // Both ends infinite: the upper-tail branch 1 - Cdf(-Infinite_bound) + 0.
    EXPECT_EQ(d.Interval_probability(-Infinite_bound, Infinite_bound), 1 - d.Cdf(-Infinite_bound));
    // 3e9 counts as an open upper end, so the result is 1 - Cdf(a).
    EXPECT_EQ(d.Interval_probability(a, 3e9L), 1 - d.Cdf(a));
}

TEST(Support, BaseDistributionFunctionOutsideTheSupport)
{
    const Mirrored_exponential d;
    EXPECT_TRUE(d.In_support(0));
    EXPECT_FALSE(d.In_support(1e-30L));
    // Above the support end 0 the base Cdf is 1, below it 0, and a continuous law has no point
    // mass.
    EXPECT_EQ(d.Cdf(1e-30L), 1);
    EXPECT_EQ(d.Cdf(-3e9L), 0);
    EXPECT_EQ(d.Point_probability(-1), 0);
}

TEST(Check_parameter, WholeNumberParameter)
{
    EXPECT_NO_THROW(Counting(2));   // may equal its lower bound
    // 9 + 1e-13 passes the whole-number check, so values this close to a whole number are
    // accepted.
    EXPECT_NO_THROW(Counting(9 + 1e-13L));
    EXPECT_TRUE(Raises_argument_error([] { Counting(1); }, 1302, "2"));
    EXPECT_TRUE(Raises_argument_error([] { Counting(10); }, 1303, "10"));
    EXPECT_TRUE(Raises_argument_error([] { Counting(3.5L); }, 1304, ""));
}

TEST(Std_dev, RaisesWithoutAVariance)
{
    const Counting d(3);
    EXPECT_TRUE(Raises_argument_error([&] { d.Std_dev(); }, 1363, ""));
}

TEST(Set_parameters, StoresAllThreeValuesAndChecksOnlyTheUsedOnes)
{
    Counting d(3);
    // Parameters[2] takes -1e30 unchecked, because only one parameter is in use.
    EXPECT_TRUE(d.Set_parameters(4, -1e30L, 7));
    EXPECT_EQ(d.Parameters[1].Value, 4);
    EXPECT_EQ(d.Parameters[2].Value, -1e30L);
    EXPECT_EQ(d.Parameters[3].Value, 7);
    EXPECT_EQ(d.Support_lower, -Infinite_bound);
    EXPECT_EQ(d.Support_upper, Infinite_bound);
}

TEST(Arguments, NotANumberIsAnInvalidOperation)
{
    const Logistic d;
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    EXPECT_THROW(d.In_support(nan), EInvalid_operation);
    EXPECT_THROW(d.Interval_probability(nan, 1), EInvalid_operation);
    EXPECT_THROW(d.Quantile(nan), EInvalid_operation);
}

} // namespace
