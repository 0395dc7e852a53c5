// One patient's row of change over time against figures computed apart
// from the program: series/tests/change_reference.R, run with R's own
// (noncentral) t distributions and lm().
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "change_report.h"
#include "change_rows.h"
#include "numbers.h"

namespace {

using analysis::Alternative;

// One patient checked against R: the control summary, the baseline x1 and retest x2, the
// reliability, the alternative, and the expected figures in column order starting at column 3.
struct Reference_case {
    const char* name;
    std::vector<double> controls; // M1, SD1, M2, SD2, r, n
    double x1, x2, reliability;
    Alternative alternative;
    // slope, intercept, predicted, s, t, df, p, pct, pct_lo, pct_hi,
    // pct_median, z, z_lo, z_hi, then z and p of each index in order.
    std::vector<double> figures;
};

const Reference_case Reference_cases[] = {
    {"practice effect", {100, 15, 106, 14, 0.80000000000000004, 40}, 95, 88, 0.80000000000000004, Alternative::less,
     {0.7466666666666667, 31.333333333333329, 102.26666666666667, 8.627489724558842, -1.6536289375176483, 38, 0.05322097270508766, 5.3220972705087659, 1.5020833061609018, 12.029121573830885, 4.811816097052712, -1.6764967776772137, -2.1695405914643966, -1.1735322512010546, -0.73786478737262196, 0.46059661870477109, -1.3703203194062978, 0.1705869328714413, -1.4167307050870124, 0.15656167619490133, -1.4100479758212652, 0.15852551722895519, -1.4167307050870122, 0.15656167619490144, -1.6984126984126986, 0.08942989708416027, -1.6764967776772137, 0.093640926860135892}},
    {"given reliability", {100, 15, 106, 14, 0.80000000000000004, 40}, 95, 88, 0.90000000000000002, Alternative::less,
     {0.7466666666666667, 31.333333333333329, 102.26666666666667, 8.627489724558842, -1.6536289375176483, 38, 0.05322097270508766, 5.3220972705087659, 1.5020833061609018, 12.029121573830885, 4.811816097052712, -1.6764967776772137, -2.1695405914643966, -1.1735322512010546, -1.0434983894999019, 0.29671752632206028, -1.9379255804998179, 0.05263230256574062, -2.0035597773644507, 0.045117238170003307, -1.4100479758212652, 0.15852551722895519, -2.0035597773644502, 0.045117238170003349, -1.6984126984126986, 0.08942989708416027, -1.6764967776772137, 0.093640926860135892}},
    {"no change", {50, 10, 50, 10, 0.69999999999999996, 30}, 50, 50, 0.69999999999999996, Alternative::less,
     {0.69999999999999996, 15, 50, 7.3879728516787919, 0, 28, 0.5, 50, 36.023196544074878, 63.976803455925101, 49.999999999999844, 0, -0.35783882874343198, 0.35783882874343137, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
    {"baseline far outside", {100, 15, 104, 15, 0.75, 25}, 40, 45, 0.75, Alternative::less,
     {0.75, 29, 59, 13.240254824816889, -1.0573814617041268, 23, 0.15065873516093842, 15.065873516093841, 0.10993699855653036, 62.836801796339991, 8.5946263692403129, -1.3813573571484492, -3.0619856445935381, 0.32753408920961669, 0.47140452079103168, 0.63735188823393718, 0.094280904158206336, 0.9248860186136062, 0.094280904158206336, 0.9248860186136062, 0.094280904158206336, 0.9248860186136062, 0.094280904158206336, 0.9248860186136062, -1.411067365901115, 0.15822475139993511, -1.3813573571484492, 0.16716911051812303}},
    {"five controls", {20, 4, 22, 4.5, 0.59999999999999998, 5}, 18, 15, 0.59999999999999998, Alternative::less,
     {0.67499999999999993, 8.5000000000000018, 20.649999999999999, 4.6707601094468556, -1.2096532186640412, 3, 0.15651966263754574, 15.651966263754574, 0.2917511316163951, 54.93713526870647, 10.949785925522097, -1.3591787587172435, -2.7569110262838472, 0.12407322885701123, -0.83852549156242107, 0.40173563705539789, -1.3975424859373684, 0.16225049984723189, -1.3130643285972254, 0.18916127259520793, -1.3063248606829103, 0.19144210624679175, -1.3130643285972254, 0.18916127259520793, -1.569444444444444, 0.11654441490622224, -1.3591787587172435, 0.17408995050785533}},
    {"a thousand controls", {100, 15, 103, 15, 0.84999999999999998, 1000}, 110, 100, 0.84999999999999998, Alternative::less,
     {0.84999999999999998, 18, 111.5, 7.9114074790202924, -1.4535972303911844, 998, 0.07318619034345622, 7.3186190343456223, 6.0268972595207897, 8.7495835299436298, 7.2941105480238644, -1.4546469948965772, -1.5525196060549584, -1.3563379356964289, -1.217161238900369, 0.22354287457132047, -1.5823096105704797, 0.11357890784637746, -1.5823096105704797, 0.11357890784637746, -1.5823096105704799, 0.11357890784637741, -1.5823096105704797, 0.11357890784637746, -1.4553755934871648, 0.14556530938971551, -1.4546469948965772, 0.14576701367470637}},
    {"r of 0.95", {100, 15, 105, 16, 0.94999999999999996, 50}, 90, 82, 0.94999999999999996, Alternative::less,
     {1.0133333333333332, 3.6666666666666856, 94.866666666666674, 5.1206162823542165, -2.5127183833331856, 48, 0.0076968364739104216, 0.76968364739104211, 0.080805576561026798, 2.6417036091887351, 0.56608547670156684, -2.5489794731302209, -3.1529831175018441, -1.9362746472591366, -1.6865480854231347, 0.091690281549429334, -2.7406406388125939, 0.0061319533040813251, -2.6508540184301022, 0.008028853543094204, -2.6000000000000001, 0.0093223760474374952, -2.6508540184301022, 0.008028853543094204, -2.575394473698486, 0.010012582100357957, -2.5489794731302209, 0.010803865915787051}},
    {"gain, two-sided", {100, 15, 106, 14, 0.80000000000000004, 40}, 95, 120, 0.80000000000000004, Alternative::two_sided,
     {0.7466666666666667, 31.333333333333329, 102.26666666666667, 8.627489724558842, 2.0554453148583853, 38, 0.046755312789363103, 97.662234360531855, 93.436673782652491, 99.596321669445601, 98.063726151975473, 2.0838698264585931, 1.5091262427595495, 2.6489776692044433, 2.6352313834736498, 0.0084079945772492851, 2.0027758514399738, 0.045201352976522099, 2.0706064151271719, 0.038395592177293415, 2.0608393492772339, 0.039318369081738705, 2.0706064151271715, 0.038395592177293464, 2.1111111111111116, 0.03476276262222841, 2.0838698264585931, 0.037172009646471375}},
    {"gain, greater", {100, 15, 106, 14, 0.80000000000000004, 40}, 95, 120, 0.80000000000000004, Alternative::greater,
     {0.7466666666666667, 31.333333333333329, 102.26666666666667, 8.627489724558842, 2.0554453148583853, 38, 0.023377656394681551, 97.662234360531855, 93.436673782652491, 99.596321669445601, 98.063726151975473, 2.0838698264585931, 1.5091262427595495, 2.6489776692044433, 2.6352313834736498, 0.0084079945772492851, 2.0027758514399738, 0.045201352976522099, 2.0706064151271719, 0.038395592177293415, 2.0608393492772339, 0.039318369081738705, 2.0706064151271715, 0.038395592177293464, 2.1111111111111116, 0.03476276262222841, 2.0838698264585931, 0.037172009646471375}},
};

analysis::Change_controls Controls_of(const std::vector<double>& f)
{
    // The vector stores n last, but Change_controls takes it first, followed by M1, SD1, M2, SD2
    // and r; n is cast to int.
    return {static_cast<int>(f[5]), f[0], f[1], f[2], f[3], f[4]};
}

// std::get throws std::bad_variant_access when the cell holds no double, which fails the test.
double Cell_number(const series::Cell& cell) { return std::get<double>(cell); }

// The place of a figure's last digit: 1e-4 for 8.5946.
double Last_place(double value)
{
    const std::string text = series::Shortest_text(value);
    const size_t point = text.find('.');
    // Counts the digits after the point, so 8.5946 gives 10^-4. A text without a point is whole,
    // which gives 1.
    return point == std::string::npos ? 1 : std::pow(10.0, -static_cast<double>(text.size() - point - 1));
}

// The limits and the median estimate come from a search for the
// noncentrality that places it within about 1e-6, and each is rounded to
// the place of its error: right to a unit of the last digit it has.
// Everything else is closed form.
double Tolerance(const std::string& column, double expected, double got)
{
    const bool searched = column == "pct_lo" || column == "pct_hi" || column == "pct_median" || column == "z_lo" ||
                          column == "z_hi";
    // Example: for an expected 12.03 printed as "12.0291", the tolerance is max(2.4e-5, 1e-4) =
    // 1e-4.
    if (searched) return std::max(2e-6 * std::max(1.0, std::fabs(expected)), Last_place(got));
    // Closed-form columns must agree to 1e-11, taken relative above 1 and absolute below it.
    return 1e-11 * std::max(1.0, std::fabs(expected));
}

TEST(Change_rows, MatchAnIndependentComputation)
{
    const auto& names = series::Change_column_names(false);
    for (const auto& c : Reference_cases) {
        SCOPED_TRACE(c.name);
        series::Change_row_options options;
        // The alternative of the case at a level of 0.95.
        options.change.test = {c.alternative, 0.95, true};
        // Reliability is set only when it differs from r. Otherwise it is left unset, and the row
        // takes r, as the refusal case "negative r as reliability" also shows.
        if (c.reliability != c.controls[4]) options.change.reliability = c.reliability;
        const series::Change_control_sample controls = Controls_of(c.controls);
        const auto row = series::Change_row_of(controls, {c.x1, c.x2}, options);
        const auto cells = series::Change_cells("p1", {c.x1, c.x2}, row);
        // A row must have exactly as many cells as there are column names.
        ASSERT_EQ(cells.size(), names.size());
        EXPECT_EQ(std::get<std::string>(cells[0]), "p1");
        EXPECT_EQ(Cell_number(cells[1]), c.x1);
        EXPECT_EQ(Cell_number(cells[2]), c.x2);
        for (size_t i = 0; i < c.figures.size(); ++i) {
            // Figures start at column 3, after id, x1 and x2.
            const std::string& column = names[i + 3];
            const double got = Cell_number(cells[i + 3]);
            EXPECT_NEAR(got, c.figures[i], Tolerance(column, c.figures[i], got)) << column;
        }
        // A successful row ends in an empty error cell.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(cells.back()));
    }
}

TEST(Change_rows, RawControlsGiveLeastSquares)
{
    // Twelve raw controls, with the baseline in t1 and the retest in t2.
    const std::vector<double> t1 = {12, 15, 9, 20, 17, 11, 14, 18, 10, 16, 13, 19};
    const std::vector<double> t2 = {14, 18, 10, 21, 20, 11, 17, 19, 13, 18, 15, 22};
    std::vector<analysis::Change_scores> scores;
    for (size_t i = 0; i < t1.size(); ++i) scores.push_back({t1[i], t2[i]});
    // slope, intercept, predicted, s, t, p from lm(t2 ~ t1) and predict().
    const double lm[] = {1.0419580419580421, 1.3916083916083921, 15.979020979020982, 1.0838935255942694, -4.4098735592940974, 0.00065734046908607756};
    // Patient: baseline 14, retest 11, default options. Example: predicted = 1.39161 + 1.04196 ×
    // 14 = 15.97902, and the retest lies below it, so t is negative.
    const auto row = series::Change_row_of(scores, {14, 11}, {});
    const auto& e = row.exact;
    const double got[] = {e.slope, e.intercept, e.predicted, e.s_yx, e.t, e.p};
    for (size_t i = 0; i < std::size(lm); ++i) EXPECT_NEAR(got[i], lm[i], 1e-12 * std::max(1.0, std::fabs(lm[i]))) << i;
    // 14 lies within the controls' baseline range of 9 to 20.
    EXPECT_FALSE(e.extrapolated);
}

TEST(Change_rows, RefusalsOfTheControlsAndOfThePatient)
{
    using analysis::Change_fault;
    using analysis::Change_figure;
    struct Case {
        const char* name;
        analysis::Change_controls controls;
        std::optional<double> reliability;
        Change_fault fault;
        Change_figure figure;
    };
    // Each case spoils one figure and expects both the fault and the figure it names. A given
    // reliability does not hide a bad r, as "r below -1" shows.
    const Case cases[] = {
        {"three controls", {3, 100, 15, 100, 15, 0.5}, {}, Change_fault::too_few_controls, Change_figure::n},
        {"r of 1", {20, 100, 15, 100, 15, 1}, {}, Change_fault::correlation_out_of_range, Change_figure::r},
        {"r below -1", {20, 100, 15, 100, 15, -1.5}, 0.8, Change_fault::correlation_out_of_range, Change_figure::r},
        {"baseline SD 0", {20, 100, 0, 100, 15, 0.5}, {}, Change_fault::sd_not_positive, Change_figure::baseline_sd},
        {"retest SD negative", {20, 100, 15, 100, -2, 0.5}, {}, Change_fault::sd_not_positive,
         Change_figure::retest_sd},
        {"reliability 1", {20, 100, 15, 100, 15, 0.5}, 1.0, Change_fault::reliability_out_of_range,
         Change_figure::reliability},
        {"reliability 0", {20, 100, 15, 100, 15, 0.5}, 0.0, Change_fault::reliability_out_of_range,
         Change_figure::reliability},
        {"negative r as reliability", {20, 100, 15, 100, 15, -0.3}, {}, Change_fault::reliability_out_of_range,
         Change_figure::r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        series::Change_row_options options;
        options.change.reliability = c.reliability;
        const auto refusal = series::Change_controls_problem(c.controls, options);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->fault, c.fault);
        EXPECT_EQ(refusal->figure, c.figure);
    }
    // Raw controls: too few rows is the sample's fault too.
    const std::vector<analysis::Change_scores> three = {{1, 2}, {2, 3}, {3, 5}};
    // Raw controls need more than three rows, as summary figures need more than three controls.
    EXPECT_EQ(series::Change_controls_problem(three, {})->fault, Change_fault::too_few_controls);
    // A sound sample; the patient's own fault refuses the row only.
    const series::Change_control_sample sound = analysis::Change_controls{20, 100, 15, 100, 15, 0.5};
    EXPECT_FALSE(series::Change_controls_problem(sound, {}).has_value());
    // NaN as the patient's baseline: the sample passes, but computing the row throws
    // EChange_refused.
    EXPECT_THROW(series::Change_row_of(sound, {NAN, 100}, {}), analysis::EChange_refused);
}

TEST(Change_rows, BayesianColumnsAndFailedRows)
{
    series::Change_row_options options;
    // Setting bayes adds the Bayesian columns; a fixed seed makes the draws repeatable.
    options.bayes = analysis::Draw_options{};
    options.bayes->draws = 2000;
    options.bayes->seed = 7;
    const series::Change_control_sample controls = analysis::Change_controls{40, 100, 15, 106, 14, 0.8};
    const auto row = series::Change_row_of(controls, {95, 88}, options);
    const auto cells = series::Change_cells("a", {95, 88}, row);
    const auto& names = series::Change_column_names(true);
    ASSERT_EQ(cells.size(), names.size());
    // The last three columns are draws, the seed and the error.
    EXPECT_EQ(names[names.size() - 3], "draws");
    EXPECT_EQ(std::get<int>(cells[names.size() - 3]), 2000);
    EXPECT_EQ(std::get<std::uint64_t>(cells[names.size() - 2]), 7u);
    // The Bayesian p estimates the exact p.
    EXPECT_NEAR(std::get<double>(cells[names.size() - 9]), row.exact.p, 0.02);

    // A failed row keeps its id and both scores as numbers, leaves every figure empty, and ends
    // with its reason.
    const auto failed = series::Change_failed_cells("b", analysis::Change_scores{1, 2}, "why", true);
    ASSERT_EQ(failed.size(), names.size());
    EXPECT_EQ(std::get<double>(failed[2]), 2);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(failed[3]));
    EXPECT_EQ(std::get<std::string>(failed.back()), "why");
}

TEST(Change_rows, ReportNamesTheDirectionOfASignificantChange)
{
    const analysis::Change_controls figures{40, 100, 15, 106, 14, 0.8};
    struct Case {
        const char* name;
        double x2;
        Alternative alternative;
        const char* words;
    };
    // The German words that name the outcome when the change is significant, and the words for a
    // change that is not.
    const Case cases[] = {
        {"decline", 75, Alternative::less, "eine Verschlechterung"},
        {"gain", 120, Alternative::two_sided, "eine Verbesserung"},
        {"none", 100, Alternative::less, "nicht signifikant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        series::Change_row_options options;
        options.change.test = {c.alternative, 0.95, true};
        const auto row = series::Change_row_of(figures, {95, c.x2}, options);
        // {"7", ','} gives the patient's name and the decimal comma, as "Patient 7" and "=
        // 102,267" confirm.
        const auto lines = series::Change_report_lines(figures, {95, c.x2}, row, options, {"7", ','});
        std::string text;
        for (const auto& line : lines) text += line + "\n";
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
        EXPECT_NE(text.find("Patient 7"), std::string::npos);
        // Example: the prediction 0.74667 × 95 + 31.33333 = 102.26667, printed to 3 decimals.
        EXPECT_NE(text.find("= 102,267"), std::string::npos) << text; // the prediction, decimal comma
    }
}

} // namespace
