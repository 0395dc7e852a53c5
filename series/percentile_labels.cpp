/*
 * Maps a percentile rank to a descriptive band in one of two schemes. Each scheme's standard-score
 * edges are turned into ranks once, through the normal distribution function, and the rank is
 * compared against them. Label_percentile rejects NaN and out-of-range ranks and picks the band
 * function for the scheme. Label_of then turns the band into its German and English texts by
 * indexing a table in the enum's order.
 */
#include "percentile_labels.h"

#include <array>
#include <cmath>

#include "standard_normal.h"

namespace series {

namespace {

// The rank of a standard score on the IQ metric.
double Rank_of_score(double standard_score) { return 100 * analysis::Phi((standard_score - 100) / 15); }

// A band's two texts. Both arrays are indexed by the band enum's value, so their entries must stay
// in enum order.
struct Aacn_text {
    std::string_view de, en;
};
constexpr std::array<Aacn_text, 7> Aacn_texts = {{
    {"außergewöhnlich niedrig", "exceptionally low"},
    {"unterdurchschnittlich", "below average"},
    {"niedriger Durchschnitt", "low average"},
    {"durchschnittlich", "average"},
    {"hoher Durchschnitt", "high average"},
    {"überdurchschnittlich", "above average"},
    {"außergewöhnlich hoch", "exceptionally high"},
}};
constexpr std::array<Aacn_text, 5> German_texts = {{
    {"weit unterdurchschnittlich", "far below average"},
    {"unterdurchschnittlich", "below average"},
    {"durchschnittlich", "average"},
    {"überdurchschnittlich", "above average"},
    {"weit überdurchschnittlich", "far above average"},
}};

// The band index is the count of edges at or below the rank. Rank 50 passes the edges for 70, 80
// and 90 (2.275, 9.121, 25.249) but not the one for 110 (74.751), so it gets band 3, average. A
// rank exactly on an edge moves up.
Aacn_band Aacn_band_of(double rank)
{
    // Each band starts at its lowest standard score, closed below.
    static const std::array<double, 6> starts = {Rank_of_score(70),  Rank_of_score(80),  Rank_of_score(90),
                                                 Rank_of_score(110), Rank_of_score(120), Rank_of_score(130)};
    int band = 0;
    for (double start : starts)
        if (rank >= start) ++band;
    return static_cast<Aacn_band>(band);
}

German_band German_band_of(double rank)
{
    // The edges at z = -2, -1, 1 and 2, computed on the first call only.
    static const double minus_two = Rank_of_score(70), minus_one = Rank_of_score(85);
    static const double plus_one = Rank_of_score(115), plus_two = Rank_of_score(130);
    if (rank < minus_two) return German_band::far_below_average;
    if (rank < minus_one) return German_band::below_average;
    // Using <= here and in the next test keeps z = +1 in average and z = +2 in above average,
    // matching the ranges closed toward the mean.
    if (rank <= plus_one) return German_band::average;
    if (rank <= plus_two) return German_band::above_average;
    return German_band::far_above_average;
}

} // namespace

Percentile_label Label_of(Aacn_band band)
{
    const auto& text = Aacn_texts[static_cast<size_t>(band)];
    return {band, text.de, text.en};
}

Percentile_label Label_of(German_band band)
{
    const auto& text = German_texts[static_cast<size_t>(band)];
    return {band, text.de, text.en};
}

std::optional<Percentile_label> Label_percentile(double rank, Percentile_scheme scheme)
{
    if (!(rank >= 0 && rank <= 100)) return std::nullopt; // NaN fails both comparisons
    // Any scheme other than aacn takes the German bands.
    if (scheme == Percentile_scheme::aacn) return Label_of(Aacn_band_of(rank));
    return Label_of(German_band_of(rank));
}

} // namespace series
