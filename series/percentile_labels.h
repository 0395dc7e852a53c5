#pragma once
// A descriptive label for a percentile rank (0 to 100), in German and
// English, from one of two schemes. Both label a percentile by the standard
// score it corresponds to on the IQ metric, SS = 100 + 15 z with
// z = Phi^-1(rank / 100), because their bands are defined on that metric and
// the published percentile ranges are those edges rounded to whole ranks.
// The program's percentages carry decimals, so a rank between two published
// ranges (8.5, 97.5) is labelled by its standard score, not by rounding.
//
// aacn, the consensus labels for standardized scores, with the bands closed
// below as the standard-score bands are (70-79 holds 70):
//   SS < 70      rank < 2.275   exceptionally low     außergewöhnlich niedrig
//   70 <= SS < 80  < 9.121      below average         unterdurchschnittlich
//   80 <= SS < 90  < 25.249     low average           niedriger Durchschnitt
//   90 <= SS < 110 < 74.751     average               durchschnittlich
//   110 <= SS < 120 < 90.879    high average          hoher Durchschnitt
//   120 <= SS < 130 < 97.725    above average         überdurchschnittlich
//   SS >= 130                   exceptionally high    außergewöhnlich hoch
// Whole ranks 2, 9, 25, 75 and 91 lie just on the other side of an edge
// than the rounded percentile ranges print them (rank 2 is SS 69.2,
// rank 75 is SS 110.1): they take the label of their standard score.
//
// de, the usual German bands by Prozentrang, symmetric about the mean with
// the average band closed at both ends (|z| <= 1):
//   z < -2        rank < 2.275          weit unterdurchschnittlich  far below average
//   -2 <= z < -1  2.275 to < 15.866     unterdurchschnittlich      below average
//   -1 <= z <= 1  15.866 to 84.134      durchschnittlich           average
//   1 < z <= 2    > 84.134 to 97.725    überdurchschnittlich       above average
//   z > 2         rank > 97.725         weit überdurchschnittlich  far above average
// which gives the whole-rank ranges <= 2, 3-15, 16-84, 85-97, >= 98.
//
// A rank that is NaN or outside 0 to 100 has no label.

#include <optional>
#include <string_view>
#include <variant>

namespace series {

enum class Percentile_scheme { aacn, de };

enum class Aacn_band {
    exceptionally_low,
    below_average,
    low_average,
    average,
    high_average,
    above_average,
    exceptionally_high
};

enum class German_band {
    far_below_average,
    below_average,
    average,
    above_average,
    far_above_average
};

struct Percentile_label {
    std::variant<Aacn_band, German_band> band;
    std::string_view de, en;
};

// The label of a rank, or nothing for NaN or a rank outside 0 to 100.
std::optional<Percentile_label> Label_percentile(double rank, Percentile_scheme scheme);

// The scheme's texts of a band.
Percentile_label Label_of(Aacn_band band);
Percentile_label Label_of(German_band band);

} // namespace series
