/*
 * Checks Label_percentile, which maps a percentile rank to an English and a German band label
 * under the aacn or the de scheme. A table of cases sits just either side of each band edge, and
 * others give no label: NaN, ranks below 0 or above 100, and infinity. A second test sweeps ranks
 * 0 to 100 in steps of 0.01. It checks that each step stays in its band or moves up exactly one,
 * and counts the moves per scheme.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "percentile_labels.h"

namespace {

using series::Label_percentile;
using series::Percentile_scheme;

// One row of the parameterized suite; name becomes the test's suffix through the lambda in
// INSTANTIATE_TEST_SUITE_P, so it must be unique and use only letters, digits and underscores.
struct Label_case {
    const char* name;
    Percentile_scheme scheme;
    double rank;
    // When en is null the case only checks that no label comes back, and de is never read.
    const char* en; // nullptr: no label
    const char* de;
};

// The edges on the IQ metric: rank 2.275 is SS 70, 9.121 SS 80, 25.249 SS 90,
// 74.751 SS 110, 90.879 SS 120, 97.725 SS 130, 15.866 SS 85, 84.134 SS 115.
const Label_case Cases[] = {
    {"aacn_zero", Percentile_scheme::aacn, 0, "exceptionally low", "außergewöhnlich niedrig"},
    {"aacn_rank2_is_ss69", Percentile_scheme::aacn, 2, "exceptionally low", "außergewöhnlich niedrig"},
    {"aacn_below_ss70", Percentile_scheme::aacn, 2.27, "exceptionally low", "außergewöhnlich niedrig"},
    {"aacn_above_ss70", Percentile_scheme::aacn, 2.28, "below average", "unterdurchschnittlich"},
    {"aacn_rank8", Percentile_scheme::aacn, 8, "below average", "unterdurchschnittlich"},
    {"aacn_rank9_is_ss79_9", Percentile_scheme::aacn, 9, "below average", "unterdurchschnittlich"},
    {"aacn_above_ss80", Percentile_scheme::aacn, 9.13, "low average", "niedriger Durchschnitt"},
    {"aacn_rank25_is_ss89_9", Percentile_scheme::aacn, 25, "low average", "niedriger Durchschnitt"},
    {"aacn_above_ss90", Percentile_scheme::aacn, 25.25, "average", "durchschnittlich"},
    {"aacn_median", Percentile_scheme::aacn, 50, "average", "durchschnittlich"},
    {"aacn_below_ss110", Percentile_scheme::aacn, 74.75, "average", "durchschnittlich"},
    {"aacn_rank75_is_ss110_1", Percentile_scheme::aacn, 75, "high average", "hoher Durchschnitt"},
    {"aacn_below_ss120", Percentile_scheme::aacn, 90.87, "high average", "hoher Durchschnitt"},
    {"aacn_rank91_is_ss120_2", Percentile_scheme::aacn, 91, "above average", "überdurchschnittlich"},
    {"aacn_rank97_5_is_ss129_4", Percentile_scheme::aacn, 97.5, "above average", "überdurchschnittlich"},
    {"aacn_above_ss130", Percentile_scheme::aacn, 97.73, "exceptionally high", "außergewöhnlich hoch"},
    {"aacn_hundred", Percentile_scheme::aacn, 100, "exceptionally high", "außergewöhnlich hoch"},
    {"de_rank2", Percentile_scheme::de, 2, "far below average", "weit unterdurchschnittlich"},
    {"de_below_minus2", Percentile_scheme::de, 2.27, "far below average", "weit unterdurchschnittlich"},
    {"de_rank2_5", Percentile_scheme::de, 2.5, "below average", "unterdurchschnittlich"},
    {"de_rank3", Percentile_scheme::de, 3, "below average", "unterdurchschnittlich"},
    {"de_rank15_8", Percentile_scheme::de, 15.86, "below average", "unterdurchschnittlich"},
    {"de_rank15_9", Percentile_scheme::de, 15.87, "average", "durchschnittlich"},
    {"de_rank84_1", Percentile_scheme::de, 84.13, "average", "durchschnittlich"},
    {"de_rank84_2", Percentile_scheme::de, 84.14, "above average", "überdurchschnittlich"},
    {"de_rank97_7", Percentile_scheme::de, 97.72, "above average", "überdurchschnittlich"},
    {"de_rank97_8", Percentile_scheme::de, 97.73, "far above average", "weit überdurchschnittlich"},
    {"de_rank98", Percentile_scheme::de, 98, "far above average", "weit überdurchschnittlich"},
    {"aacn_nan", Percentile_scheme::aacn, std::numeric_limits<double>::quiet_NaN(), nullptr, nullptr},
    {"de_nan", Percentile_scheme::de, std::numeric_limits<double>::quiet_NaN(), nullptr, nullptr},
    {"below_zero", Percentile_scheme::de, -0.1, nullptr, nullptr},
    {"above_hundred", Percentile_scheme::aacn, 100.1, nullptr, nullptr},
    {"infinite", Percentile_scheme::aacn, std::numeric_limits<double>::infinity(), nullptr, nullptr},
};

// Empty fixture whose only job is to give TEST_P the parameter type Label_case.
class Percentile_label_test : public testing::TestWithParam<Label_case> {};

TEST_P(Percentile_label_test, LabelsTheRankByItsStandardScore)
{
    const auto& c = GetParam();
    const auto label = Label_percentile(c.rank, c.scheme);
    // Cases without an expected label stop here, so a label returned for NaN, infinity or an
    // out-of-range rank fails.
    if (!c.en) {
        EXPECT_FALSE(label.has_value());
        return;
    }
    // ASSERT rather than EXPECT so the test returns before label-> is dereferenced on an empty
    // optional.
    ASSERT_TRUE(label.has_value());
    // Wrapping in std::string makes EXPECT_EQ compare the text rather than two pointers.
    EXPECT_EQ(std::string(label->en), c.en);
    EXPECT_EQ(std::string(label->de), c.de);
}

// Each instance is named after its case, e.g.
// Edges/Percentile_label_test.LabelsTheRankByItsStandardScore/aacn_zero.
INSTANTIATE_TEST_SUITE_P(Edges, Percentile_label_test, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Label_case>& info) { return std::string(info.param.name); });

TEST(Percentile_label, BandsRiseWithTheRank)
{
    // Every band of both schemes is reached in order, none is skipped.
    for (auto scheme : {Percentile_scheme::aacn, Percentile_scheme::de}) {
        // last starts at 0, so the step at rank 0 must land in band 0 or band 1; landing in band 1
        // would count as a change.
        std::size_t last = 0;
        int changes = 0;
        // 10001 steps give ranks 0.00 through 100.00, and both ends are inside the valid range, so
        // every step must carry a label.
        for (int step = 0; step <= 10000; ++step) {
            const auto label = Label_percentile(step / 100.0, scheme);
            ASSERT_TRUE(label.has_value());
            // band holds a std::variant, and visiting it casts whichever scheme's alternative it
            // holds to a plain integer index.
            const std::size_t band = std::visit([](auto b) { return static_cast<std::size_t>(b); }, label->band);
            ASSERT_TRUE(band == last || band == last + 1) << step / 100.0;
            // The bool adds 1 only when the band moved.
            changes += band != last;
            last = band;
        }
        // Six moves mean seven aacn bands and four moves mean five de bands, matching the seven
        // and five distinct labels in Cases.
        EXPECT_EQ(changes, scheme == Percentile_scheme::aacn ? 6 : 4);
    }
}

} // namespace
