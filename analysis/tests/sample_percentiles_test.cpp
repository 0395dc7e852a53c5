// The percentile rule: hand-worked values, and the partial selection against
// a full sort for sizes and levels at the edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "sample_percentiles.h"

namespace {

// Linear interpolation between the order statistics of a sorted copy.
double Sorted_percentile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    double h = (static_cast<double>(values.size()) - 1) * q;
    auto i = static_cast<size_t>(std::floor(h));
    if (i + 1 == values.size()) return values[i];
    return values[i] + (h - static_cast<double>(i)) * (values[i + 1] - values[i]);
}

TEST(SamplePercentiles, HandWorkedValues)
{
    // 1..10: h = 9 q, so the 2.5th percentile is 1 + 0.225 and the 97.5th 9 + 0.775.
    std::vector<double> values = {7, 3, 10, 1, 5, 9, 2, 8, 6, 4};
    auto limits = analysis::Central_95_brackets(values);
    EXPECT_DOUBLE_EQ(limits.lower.Value(), 1.225);
    EXPECT_DOUBLE_EQ(limits.upper.Value(), 9.775);
    // A nondecreasing transform is interpolated between the transformed order statistics.
    EXPECT_DOUBLE_EQ(limits.upper.Value_of([](double x) { return x * x; }), 81 + 0.775 * 19);
}

// spread: distinct values in random order; ties: five values; sorted: in
// order; misleading: every 97th value zero, the rest spread, so that a
// subsample at a stride of 97 sees nothing but zeros.
enum class Pattern { spread, ties, sorted, misleading };

struct Percentile_case {
    const char* name;
    size_t size;
    double lower_q, upper_q;
    Pattern pattern = Pattern::spread;
};

class SamplePercentilesAgainstSort : public testing::TestWithParam<Percentile_case> {};

TEST_P(SamplePercentilesAgainstSort, AgreesWithTheSortedSample)
{
    const auto& c = GetParam();
    std::mt19937_64 engine(c.size);
    std::vector<double> values(c.size);
    for (size_t i = 0; i < values.size(); ++i) {
        switch (c.pattern) {
        case Pattern::spread: values[i] = static_cast<double>(engine() % 100000) / 7; break;
        case Pattern::ties: values[i] = static_cast<double>(engine() % 5); break;
        case Pattern::sorted: values[i] = static_cast<double>(i) / 3; break;
        case Pattern::misleading: values[i] = i % 97 == 48 ? 0 : static_cast<double>(engine() % 100000) / 7 - 5000; break;
        }
    }
    auto copy = values;
    auto limits = analysis::Percentile_brackets(copy, c.lower_q, c.upper_q);
    EXPECT_DOUBLE_EQ(limits.lower.Value(), Sorted_percentile(values, c.lower_q));
    EXPECT_DOUBLE_EQ(limits.upper.Value(), Sorted_percentile(values, c.upper_q));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SamplePercentilesAgainstSort,
    testing::Values(Percentile_case{"one_value", 1, 0.025, 0.975},
                    Percentile_case{"two_values", 2, 0.025, 0.975},
                    Percentile_case{"three_values", 3, 0.025, 0.975},
                    Percentile_case{"extremes", 101, 0, 1},
                    Percentile_case{"same_level", 57, 0.5, 0.5},
                    Percentile_case{"adjacent_order_statistics", 41, 0.5, 0.51},
                    Percentile_case{"many_ties", 1000, 0.025, 0.975, Pattern::ties},
                    Percentile_case{"large", 100001, 0.025, 0.975},
                    Percentile_case{"large_default_draws", 100000, 0.025, 0.975},
                    Percentile_case{"large_extremes", 100000, 0, 1},
                    Percentile_case{"large_many_ties", 100000, 0.025, 0.975, Pattern::ties},
                    Percentile_case{"large_sorted", 50000, 0.025, 0.975, Pattern::sorted},
                    Percentile_case{"large_misleading_subsample", 99328, 0.025, 0.975, Pattern::misleading}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SamplePercentiles, EmptySampleIsRefused)
{
    std::vector<double> none;
    EXPECT_THROW(analysis::Central_95_brackets(none), std::invalid_argument);
}

} // namespace
