// The page's extended functions, compiled natively on quad precision (the
// same IEEE 128-bit type as the page's long double) against libquadmath.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <quadmath.h>

#include "extended_math.h"

namespace {

using Quad = __float128;

// Error relative to exact, so exact must be non-zero; the log tests skip x == 1 for this reason,
// since log 1 = 0 would divide by zero.
double Relative_error(Quad value, Quad exact)
{
    return static_cast<double>(fabsq(value - exact) / fabsq(exact));
}

std::vector<Quad> Arguments(double low, double high, int count)
{
    // A fixed seed: every run and every test draws the same sequence for a given range and count,
    // so a failure repeats.
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> uniform(low, high);
    std::vector<Quad> values;
    for (int i = 0; i < count; ++i) {
        // A full 113-bit argument, not just a double's.
        const double a = uniform(random);
        // A second draw, scaled by 2^-60 times a, fills the bits below a double's 53. For example,
        // a = 2 and a draw of 0.5 give 2 + 2^-60, which no double holds.
        values.push_back(static_cast<Quad>(a) + static_cast<Quad>(uniform(random)) * static_cast<Quad>(0x1p-60) * a);
    }
    return values;
}

TEST(Extended_math, ExpWithinItsBound)
{
    // Three ranges: near zero (table and series only), moderate, and close to Exp's cutoffs of
    // 11357 and -11450.
    for (const auto& [low, high] : std::vector<std::pair<double, double>>{{-0.4, 0.4}, {-50, 50}, {-11000, 11000}})
        for (const Quad x : Arguments(low, high, 20000))
            ASSERT_LT(Relative_error(extended_math::Exp(x), expq(x)), 0x1p-80) << static_cast<double>(x);
}

TEST(Extended_math, LogAndLog1pWithinTheirBound)
{
    for (const auto& [low, high] : std::vector<std::pair<double, double>>{{0.5, 2}, {0.99, 1.01}, {1e-30, 1e30}}) {
        for (const Quad x : Arguments(low, high, 20000)) {
            // log 1 = 0 would make Relative_error divide by zero.
            if (x == 1) continue;
            ASSERT_LT(Relative_error(extended_math::Log(x), logq(x)), 0x1p-74) << static_cast<double>(x);
        }
    }
    for (const Quad x : Arguments(-0.9, 3, 20000)) ASSERT_LT(Relative_error(extended_math::Log1p(x), log1pq(x)), 0x1p-74);
    // Arguments this small can make 1 + x round to 1, where Log1p returns x itself.
    for (const Quad x : Arguments(-1e-20, 1e-20, 2000)) ASSERT_LT(Relative_error(extended_math::Log1p(x), log1pq(x)), 0x1p-74);
    // Far beyond the double range.
    const Quad tiny = extended_math::Scale(static_cast<Quad>(1.25), -16000);
    EXPECT_LT(Relative_error(extended_math::Log(tiny), logq(tiny)), 0x1p-80);
    // Round trip: exp of the exact logarithm must give tiny back.
    EXPECT_LT(Relative_error(extended_math::Exp(logq(tiny)), tiny), 0x1p-80);
}

TEST(Extended_math, LogGammaWithinItsBound)
{
    // Half the degrees of freedom, as the noncentral t's starting estimate asks.
    for (const auto& [low, high] : std::vector<std::pair<double, double>>{{0.5, 3}, {3, 40}, {40, 1e6}}) {
        for (const Quad x : Arguments(low, high, 20000)) {
            const Quad exact = lgammaq(x);
            // Absolute error up to |lgamma| = 1, relative above; near x = 1 and 2, lgamma crosses
            // zero and a relative bound would fail.
            ASSERT_LT(static_cast<double>(fabsq(extended_math::Log_gamma_positive(x) - exact)),
                      0x1p-72 * std::fmax(1.0, static_cast<double>(fabsq(exact))))
                << static_cast<double>(x);
        }
    }
}

TEST(Extended_math, SpecialValues)
{
    const Quad inf = extended_math::Infinity<Quad>();
    EXPECT_TRUE(isinfq(inf) && inf > 0);
    // 12000 is above Exp's 11357 cutoff, and -12000 is below its -11450 one.
    EXPECT_TRUE(extended_math::Exp(static_cast<Quad>(12000)) == inf);
    EXPECT_TRUE(extended_math::Exp(static_cast<Quad>(-12000)) == 0);
    EXPECT_TRUE(extended_math::Exp(static_cast<Quad>(0)) == 1);
    EXPECT_TRUE(extended_math::Log(static_cast<Quad>(1)) == 0);
    EXPECT_TRUE(extended_math::Log(static_cast<Quad>(0)) == -inf);
    EXPECT_TRUE(extended_math::Log(inf) == inf);
    EXPECT_TRUE(isnanq(extended_math::Log(static_cast<Quad>(-1))));
    EXPECT_TRUE(isnanq(extended_math::Exp(nanq(""))));
    EXPECT_TRUE(extended_math::Log1p(static_cast<Quad>(-1)) == -inf);
    EXPECT_TRUE(extended_math::Log1p(inf) == inf);
    EXPECT_TRUE(isnanq(extended_math::Log1p(static_cast<Quad>(-2))));
}

} // namespace
