// The combined generator: Schrage's stepping must equal plain modular
// multiplication, the output stays inside (0, 1), and the clock seeding
// yields valid seeds.

#include "distrib.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace distrib;

// The two component generators by 64-bit modular multiplication, an
// arithmetic independent of Schrage's decomposition.
std::int64_t Step(std::int64_t seed, std::int64_t multiplier, std::int64_t modulus)
{
    std::int64_t next = (multiplier * seed) % modulus;
    if (next < 0) next += modulus;
    return next;
}

struct Seed_case {
    const char* name;
    std::int32_t seed_1;
    std::int32_t seed_2;
};

class Generator_sequence : public testing::TestWithParam<Seed_case> {};

TEST_P(Generator_sequence, MatchesModularMultiplication)
{
    std::int64_t s1 = GetParam().seed_1, s2 = GetParam().seed_2;
    Seed_1 = GetParam().seed_1;
    Seed_2 = GetParam().seed_2;
    for (int i = 0; i < 10000; ++i) {
        s1 = Step(s1, 40014, 2147483563);
        s2 = Step(s2, 40692, 2147483399);
        std::int64_t z = s1 - s2;
        if (z < 1) z += 2147483562;
        const Extended u = Uniform_random();
        ASSERT_EQ(Seed_1, s1) << "draw " << i;
        ASSERT_EQ(Seed_2, s2) << "draw " << i;
        ASSERT_EQ(u, static_cast<Extended>(z) * 4.656613e-10L);
        ASSERT_GT(u, 0);
        ASSERT_LT(u, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Generator_sequence,
                         testing::Values(Seed_case{"small", 1, 1}, Seed_case{"typical", 1234567, 7654321},
                                         Seed_case{"near_moduli", 2147483562, 2147483398},
                                         // One more than 2^31 - 1 wraps to -2^31 at seeding.
                                         Seed_case{"wrapped", -2147483647 - 1, -2147483647 - 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Uniform_random, MeanAndVarianceOfManyDraws)
{
    Seed_1 = 42;
    Seed_2 = 4242;
    const int n = 200000;
    Extended sum = 0, sum_sq = 0;
    for (int i = 0; i < n; ++i) {
        const Extended u = Uniform_random();
        sum += u;
        sum_sq += u * u;
    }
    const Extended mean = sum / n;
    EXPECT_NEAR(mean, 0.5L, 0.003L);
    EXPECT_NEAR(sum_sq / n - mean * mean, 1.0L / 12, 0.002L);
}

TEST(Seed_from_clock, GivesSeedsInTheRangeOfTheDraws)
{
    Seed_from_clock();
    // One more than a rounded draw from [0, 1) scaled to 2^31 - 1: 1 to 2^31,
    // the last wrapping to -2^31.
    EXPECT_TRUE(Seed_1 >= 1 || Seed_1 == -2147483647 - 1);
    EXPECT_TRUE(Seed_2 >= 1 || Seed_2 == -2147483647 - 1);
    EXPECT_NE(Seed_1, Seed_2);
}

} // namespace
