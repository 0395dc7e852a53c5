// Each patient's figures in the table equal those of the compute command for
// the same eight texts, as the worksheet runs it (the p values, percentages
// and limits as the table's exact route gives them for that result): both tests, the smallest
// sample, scores beyond the worksheet's six characters, an exponent, a
// decimal comma, and rows that fail with the worksheet's reason. With
// --extras, the effect sizes and Bayesian tests equal the compute command's
// for the same draws, under both priors.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analysis.h"
#include "confidence_limits.h"
#include "single_case_tests.h"
#include "table_figures.h"
#include "recorder.h"
#include "settings.h"
#include "cli_fixture.h"
#include "message_host.h"
#include "worksheet_texts.h"

using namespace cli_test;
using analysis::Difference_test;

namespace {

struct Figures_case {
    std::string name;
    std::string control;  // --control as typed
    std::string patients; // the CSV file, header included
    Difference_test test;
    // Per patient row: the x and y texts the worksheet is given for it.
    std::vector<std::pair<std::string, std::string>> desktop_texts;
};

std::array<std::string, 8> Texts(const std::string& control, const std::pair<std::string, std::string>& patient)
{
    std::array<std::string, 8> texts;
    std::istringstream in(control);
    for (int i = 0; i < 6; ++i) std::getline(in, texts[i], ',');
    texts[6] = patient.first;
    texts[7] = patient.second;
    return texts;
}

// The worksheet's run: its own conversion, the recorder as its windows.
struct Desktop_run {
    std::optional<analysis::Analysis_result> result;
    std::string error;
    // Where the limits are out of reach: the tests alone, which the table keeps.
    std::optional<analysis::Analysis_result> tests;
};

Desktop_run Run_desktop(const std::array<std::string, 8>& texts, Difference_test test,
                        std::optional<analysis::Draw_options> extras = std::nullopt)
{
    platform::Recorder recorder;
    Set_application_texts();
    analysis::Report_context context{texts, worksheet::Input_captions, worksheet::Comments_caption, {}, false, Application_title};
    analysis::Run_options options(test);
    options.extras = extras;
    Desktop_run run;
    try {
        run.result = analysis::Run_analysis(context, options, {}).result;
    } catch (const analysis::ESearch_range_error& e) {
        run.error = e.what();
        const auto checked = analysis::Read_and_check(texts, worksheet::Input_captions);
        run.tests = analysis::Compute_tests(checked.inputs, test);
    } catch (const std::exception& e) {
        run.error = e.what();
    }
    if (!recorder.events.empty()) run.error = series::One_line(recorder.events.front().text);
    return run;
}

// A score the worksheet refuses is refused when the file is read, with a
// message naming its column; the confidence search leaving its range is told
// in English; any other failure is the analysis's own.
void Expect_same_failure(const nlohmann::json& error, const std::string& desktop_error)
{
    const std::string score_refused = "EINGABE FEHLER (  Testergebnis der Person im Test ";
    if (desktop_error.starts_with(score_refused)) {
        const char task = desktop_error[score_refused.size()];
        EXPECT_TRUE(error.get<std::string>().starts_with(task == 'X' ? "x " : "y ")) << error;
    } else if (desktop_error.starts_with("Die Konfidenzgrenzen können für diese Eingaben nicht berechnet werden")) {
        EXPECT_TRUE(error.get<std::string>().starts_with("the confidence limits cannot be computed")) << error;
    } else {
        EXPECT_EQ(error, desktop_error);
    }
}

void Expect_number(const nlohmann::json& value, double expected, const std::string& column)
{
    ASSERT_TRUE(value.is_number()) << column;
    // Written with enough digits to read back the same double.
    EXPECT_EQ(value.get<double>(), expected) << column;
}

class Figures : public testing::TestWithParam<Figures_case> {};

TEST_P(Figures, EqualTheComputeCommandsForTheSameTexts)
{
    const Figures_case& c = GetParam();
    Scratch_folder folder;
    const auto run = Run_cli({"--control=" + c.control, "--format", "json", "--test",
                              c.test == Difference_test::unstandardized ? "udt" : "rsdt",
                              folder.Write("patients.csv", c.patients)});
    const auto table = nlohmann::json::parse(run.out);
    const auto& patients = table.at("patients");
    ASSERT_EQ(patients.size(), c.desktop_texts.size());
    bool any_failed = false;
    for (size_t i = 0; i < patients.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const auto& row = patients[i];
        const Desktop_run desktop = Run_desktop(Texts(c.control, c.desktop_texts[i]), c.test);
        if (!desktop.result) {
            any_failed = true;
            Expect_same_failure(row.at("error"), desktop.error);
            if (!desktop.tests) {
                EXPECT_TRUE(row.at("t").is_null());
                EXPECT_TRUE(row.at("verdict").is_null());
                continue;
            }
        } else {
            EXPECT_TRUE(row.at("error").is_null());
        }
        // A row whose limits are out of reach keeps every other figure.
        const analysis::Analysis_result& r = desktop.result ? *desktop.result : *desktop.tests;
        const analysis::Table_figures exact = analysis::Exact_figures(r);
        const auto expect_limit = [&](const nlohmann::json& value, double limit, const std::string& column) {
            if (std::isnan(limit))
                EXPECT_TRUE(value.is_null()) << column;
            else
                Expect_number(value, limit, column);
        };
        Expect_number(row.at("zX"), r.zX, "zX");
        Expect_number(row.at("zY"), r.zY, "zY");
        Expect_number(row.at("t"), r.difference.t, "t");
        EXPECT_EQ(row.at("df"), r.difference.df);
        Expect_number(row.at("p_two_tailed"), exact.p_two_tailed, "p_two_tailed");
        Expect_number(row.at("pct"), exact.estimate, "pct");
        if (c.test == Difference_test::unstandardized) {
            expect_limit(row.at("pct_lo"), exact.limits.lower, "pct_lo");
            expect_limit(row.at("pct_hi"), exact.limits.upper, "pct_hi");
        } else {
            EXPECT_TRUE(row.at("pct_lo").is_null());
            EXPECT_TRUE(row.at("pct_hi").is_null());
        }
        for (const auto& [suffix, d, e] :
             {std::tuple{"X", &r.deficit_x, &exact.x}, std::tuple{"Y", &r.deficit_y, &exact.y}}) {
            const std::string s = suffix;
            Expect_number(row.at("t" + s), d->t, "t" + s);
            Expect_number(row.at("p" + s), e->p, "p" + s);
            Expect_number(row.at("pct" + s), e->estimate, "pct" + s);
            expect_limit(row.at("pct" + s + "_lo"), e->limits.lower, "pct" + s + "_lo");
            expect_limit(row.at("pct" + s + "_hi"), e->limits.upper, "pct" + s + "_hi");
        }
        const char* verdicts[] = {"strong", "classical", "none"};
        EXPECT_EQ(row.at("verdict"), verdicts[static_cast<int>(r.verdict)]);
    }
    EXPECT_EQ(run.status, any_failed ? cli::Exit_rows_failed : cli::Exit_all_computed) << run.err;
}

const std::string Worked = "100,15,100,15,0.5,20";

INSTANTIATE_TEST_SUITE_P(
    Cases, Figures,
    testing::Values(
        Figures_case{"worked_example_rsdt", Worked, "id,x,y\na,60,100\nb,70,100\nc,100,60\nd,130,95\n",
                     Difference_test::revised_standardized, {{"60", "100"}, {"70", "100"}, {"100", "60"}, {"130", "95"}}},
        Figures_case{"worked_example_udt", Worked, "x,y\n60,100\n99.5,100.5\n",
                     Difference_test::unstandardized, {{"60", "100"}, {"99.5", "100.5"}}},
        Figures_case{"n_3_rsdt", "50,10,40,8,0.3,3", "x,y\n20,45\n51,39\n",
                     Difference_test::revised_standardized, {{"20", "45"}, {"51", "39"}}},
        Figures_case{"n_3_udt", "50,10,40,8,0.3,3", "x,y\n20,45\n51,39\n",
                     Difference_test::unstandardized, {{"20", "45"}, {"51", "39"}}},
        Figures_case{"negative_figures", "-12.5,3,40,8,-.2,12", "x,y\n-20,35.5\n-.5,-1\n",
                     Difference_test::unstandardized, {{"-20", "35.5"}, {"-.5", "-1"}}},
        // Longer than a field holds: the worksheet's conversion still reads
        // them, digit by digit, and the table has its figures.
        Figures_case{"beyond_six_characters", "100.123456,15.0625,99.87654321,14.5,0.4375,125",
                     "x,y\n61.234567890123,100.000001\n",
                     Difference_test::revised_standardized, {{"61.234567890123", "100.000001"}}},
        // An exponent, which the worksheet does not read, gives the figures
        // of the same value in plain digits.
        Figures_case{"exponent", Worked, "x,y\n6e1,1.0E2\n-2.5e-1,1e0\n",
                     Difference_test::revised_standardized, {{"60", "100"}, {"-0.25", "1"}}},
        Figures_case{"decimal_comma", Worked, "x;y\n60,5;100,25\n",
                     Difference_test::unstandardized, {{"60.5", "100.25"}}},
        Figures_case{"rows_that_fail", Worked, "x,y\nabc,100\n60,\n60,100\n1e999,100\n",
                     Difference_test::revised_standardized,
                     {{"abc", "100"}, {"60", ""}, {"60", "100"}, {"1e999", "100"}}},
        // Far outside the controls: the confidence search leaves its range.
        Figures_case{"search_leaves_its_range", "0,0.0001,0,1,0,20", "x,y\n999999,0\n1,0\n",
                     Difference_test::revised_standardized, {{"999999", "0"}, {"1", "0"}}}),
    [](const auto& info) { return info.param.name; });

} // namespace

namespace {

struct Extras_case {
    std::string name;
    std::string control;
    std::string patients;
    Difference_test test;
    analysis::Prior prior;
    std::vector<std::pair<std::string, std::string>> desktop_texts;
};

// The columns of the extras and the figures of the compute command they
// stand for (Z-CC's limits as the table's exact route gives them).
std::vector<std::pair<std::string, double>> Extras_columns(const analysis::Extras& e, const analysis::Table_figures& exact)
{
    std::vector<std::pair<std::string, double>> columns = {
        {"zccX", e.zcc_x.value},       {"zccX_lo", exact.x.zcc.lower},  {"zccX_hi", exact.x.zcc.upper},
        {"zccY", e.zcc_y.value},       {"zccY_lo", exact.y.zcc.lower},  {"zccY_hi", exact.y.zcc.upper},
        {"zdcc", e.difference.zdcc.value}, {"zdcc_lo", e.difference.zdcc.lower}, {"zdcc_hi", e.difference.zdcc.upper},
        {"bsdt_p", e.difference.p},    {"bsdt_pct", e.difference.pct.value},
        {"bsdt_pct_lo", e.difference.pct.lower}, {"bsdt_pct_hi", e.difference.pct.upper},
    };
    for (const auto& [s, d] : {std::pair{std::string("X"), &e.deficit_x}, std::pair{std::string("Y"), &e.deficit_y}}) {
        columns.insert(columns.end(), {{"btd_p" + s, d->p},
                                       {"btd_pct" + s, d->pct.value},
                                       {"btd_pct" + s + "_lo", d->pct.lower},
                                       {"btd_pct" + s + "_hi", d->pct.upper},
                                       {"btd_zcc" + s + "_lo", d->zcc_lo},
                                       {"btd_zcc" + s + "_hi", d->zcc_hi}});
    }
    return columns;
}

class Extras_figures : public testing::TestWithParam<Extras_case> {};

TEST_P(Extras_figures, EqualTheComputeCommandsForTheSameTextsAndDraws)
{
    const Extras_case& c = GetParam();
    const analysis::Draw_options draws{2000, 77, c.prior};
    Scratch_folder folder;
    const auto run = Run_cli({"--control=" + c.control, "--format", "json", "--test",
                              c.test == Difference_test::unstandardized ? "udt" : "rsdt", "--extras", "--draws",
                              "2000", "--seed", "77", "--prior",
                              c.prior == analysis::Prior::calibrated ? "calibrated" : "standard",
                              folder.Write("patients.csv", c.patients)});
    const auto patients = nlohmann::json::parse(run.out).at("patients");
    ASSERT_EQ(patients.size(), c.desktop_texts.size()) << run.err;
    for (size_t i = 0; i < patients.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const auto& row = patients[i];
        const Desktop_run desktop = Run_desktop(Texts(c.control, c.desktop_texts[i]), c.test, draws);
        if (!desktop.result) {
            Expect_same_failure(row.at("error"), desktop.error);
            for (const char* column : {"zccX", "btd_pY", "zdcc", "bsdt_pct_hi", "draws", "seed"})
                EXPECT_TRUE(row.at(column).is_null()) << column;
            continue;
        }
        ASSERT_TRUE(desktop.result->extras);
        const analysis::Extras& e = *desktop.result->extras;
        for (const auto& [column, value] : Extras_columns(e, analysis::Exact_figures(*desktop.result)))
            Expect_number(row.at(column), value, column);
        EXPECT_EQ(row.at("draws"), e.difference.draws);
        EXPECT_EQ(row.at("seed"), 77u);
        // The core columns stay those of the run without extras.
        Expect_number(row.at("pctX"), analysis::Exact_figures(*desktop.result).x.estimate, "pctX");
        EXPECT_TRUE(row.at("error").is_null());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Extras_figures,
    testing::Values(
        Extras_case{"worked_example_standard", Worked, "id,x,y\na,60,100\nb,100,60\nc,130,95\n",
                    Difference_test::revised_standardized, analysis::Prior::standard,
                    {{"60", "100"}, {"100", "60"}, {"130", "95"}}},
        Extras_case{"worked_example_calibrated", Worked, "x,y\n60,100\n99.5,100.5\n",
                    Difference_test::unstandardized, analysis::Prior::calibrated, {{"60", "100"}, {"99.5", "100.5"}}},
        Extras_case{"n_3_standard", "50,10,40,8,0.3,3", "x,y\n20,45\n", Difference_test::revised_standardized,
                    analysis::Prior::standard, {{"20", "45"}}},
        Extras_case{"n_4_calibrated", "50,10,40,8,0.3,4", "x,y\n20,45\n", Difference_test::unstandardized,
                    analysis::Prior::calibrated, {{"20", "45"}}},
        Extras_case{"negative_figures_and_failed_rows", "-12.5,3,40,8,-.2,12", "x,y\n-20,35.5\nabc,1\n-.5,\n",
                    Difference_test::revised_standardized, analysis::Prior::calibrated,
                    {{"-20", "35.5"}, {"abc", "1"}, {"-.5", ""}}}),
    [](const auto& info) { return info.param.name; });

} // namespace
