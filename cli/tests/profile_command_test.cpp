// talvern-cli profile: one test reduces to the two-sided deficit test, an
// index given alone and norms taken as the population agree with the F and
// chi-square distributions (Boost), refused patients' rows and refused
// control samples, and the count of low scores with its base rate.

#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

namespace {

using cli_test::Run_cli;
using cli_test::Run_result;
using cli_test::Scratch_folder;

// Substring test, used to match error text without fixing its full wording.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Uses at(), so output without a "patients" array throws and fails the test instead of yielding
// null.
nlohmann::json Rows_of(const Run_result& run) { return nlohmann::json::parse(run.out).at("patients"); }

// Ten controls; c is no sum of the others.
const std::string Controls = "a,b,c\n"
                             "10,12,9\n12,11,13\n9,8,10\n11,13,12\n14,12,15\n"
                             "8,9,7\n10,10,11\n13,14,12\n12,10,12\n11,11,9\n";
// P2 repeats the first control's scores exactly. P3's NA for c makes that row fail on its own.
const std::string Patients = "id,a,b,c\nP1,4,11,10\nP2,10,12,9\nP3,7,6,NA\n";

TEST(Profile_command, OneTestIsTheTwoSidedDeficitTest)
{
    Scratch_folder folder;
    const auto controls = folder.Write("controls.csv", Controls);
    const auto patients = folder.Write("patients.csv", "id,a\nP1,4\nP2,10.5\nP3,16\n");
    // A single column makes k = 1. This profile is compared against the deficit command's
    // two-sided test on the same controls and patients.
    const auto profile =
        Run_cli({"profile", "--controls", controls, "--columns", "a", "--format", "json", patients});
    const auto deficit = Run_cli({"deficit", "--controls", controls, "--task", "a", "--alternative", "two-sided",
                                  "--format", "json", patients});
    ASSERT_EQ(profile.status, 0) << profile.err;
    ASSERT_EQ(deficit.status, 0) << deficit.err;
    const auto p = Rows_of(profile), d = Rows_of(deficit);
    ASSERT_EQ(p.size(), 3u);
    for (size_t i = 0; i < p.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i]["k"], 1);
        EXPECT_EQ(p[i]["n"], 10);
        const double expected = d[i]["p"].get<double>();
        EXPECT_NEAR(p[i]["p_F"].get<double>(), expected, 1e-13 * expected);
        // F with one test is t squared.
        EXPECT_NEAR(p[i]["F"].get<double>(), d[i]["t"].get<double>() * d[i]["t"].get<double>(), 1e-12);
    }
}

TEST(Profile_command, AnIndexAloneFollowsHotellingsF)
{
    // With only the index given, no patient file is read, so the single row has a null id. With no
    // --cut, abnormal is null as well.
    const auto run = Run_cli({"profile", "--index", "12.4", "--k", "4", "--n", "30", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document["k"], 4);
    EXPECT_EQ(document["n"], 30);
    const auto row = document["patients"].at(0);
    EXPECT_TRUE(row["id"].is_null());
    const double n = 30, k = 4, lambda = 12.4;
    // With n = 30, k = 4 and lambda = 12.4: n * lambda / (n + 1) = 372 / 31 = 12, and F = 26 * 12
    // / (4 * 29) ≈ 2.690.
    const double F = (n - k) * (n * lambda / (n + 1)) / (k * (n - 1));
    EXPECT_NEAR(row["F"].get<double>(), F, 1e-13 * F);
    const double p_F = boost::math::cdf(boost::math::complement(boost::math::fisher_f_distribution<>(k, n - k), F));
    EXPECT_NEAR(row["p_F"].get<double>(), p_F, 1e-12 * p_F);
    // The chi-square statistic is n * lambda / (n - 1) = 372 / 29 ≈ 12.83, on 4 degrees of
    // freedom.
    const double p_chi2 =
        boost::math::cdf(boost::math::complement(boost::math::chi_squared_distribution<>(k), n * lambda / (n - 1)));
    EXPECT_NEAR(row["p_chi2"].get<double>(), p_chi2, 1e-12 * p_chi2);
    EXPECT_LT(row["p_D_lo"].get<double>(), row["p_D"].get<double>());
    EXPECT_LT(row["p_D"].get<double>(), row["p_D_hi"].get<double>());
    EXPECT_TRUE(row["abnormal"].is_null());

    // Four controls for four tests is refused, because n must exceed k.
    const auto refused = Run_cli({"profile", "--index", "3", "--k", "4", "--n", "4"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.err, "n = 4 controls for k = 4 tests: the profile needs more controls than tests"))
        << refused.err;
}

TEST(Profile_command, NormsAsThePopulationGiveTheChiSquareProportion)
{
    Scratch_folder folder;
    // The correlations are the identity matrix, so the tests are independent. The z scores are (7
    // - 10) / 2 = -1.5 and (35 - 50) / 10 = -1.5.
    const auto norms = folder.Write("norms.json", R"({"n": 100, "variables": [
        {"name": "a", "mean": 10, "sd": 2}, {"name": "b", "mean": 50, "sd": 10}],
        "correlations": [[1, 0], [0, 1]]})");
    const auto patients = folder.Write("patients.csv", "id,a,b\nP1,7,35\n");
    const auto run = Run_cli(
        {"profile", "--norms", norms, "--columns", "a,b", "--population", "--format", "json", patients});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto row = Rows_of(run).at(0);
    // Independent tests: the index is the sum of squared z scores, 1.5^2 + 1.5^2.
    EXPECT_NEAR(row["lambda"].get<double>(), 4.5, 1e-14);
    const double expected =
        boost::math::cdf(boost::math::complement(boost::math::chi_squared_distribution<>(2), 4.5));
    // With --population, every population-based p equals the chi-square tail on 2 degrees of
    // freedom. T2 and p_F stay null.
    for (const char* column : {"p_chi2", "p_D", "p_D_lo", "p_D_hi", "p_MD", "p_MD_lo", "p_MD_hi"})
        EXPECT_NEAR(row[column].get<double>(), expected, 1e-14) << column;
    EXPECT_TRUE(row["T2"].is_null());
    EXPECT_TRUE(row["p_F"].is_null());
}

TEST(Profile_command, AMissingScoreFailsItsRowAlone)
{
    Scratch_folder folder;
    const auto run = Run_cli({"profile", "--controls", folder.Write("controls.csv", Controls), "--columns", "a,b,c",
                              "--format", "json", folder.Write("patients.csv", Patients)});
    // The bad row produces the row-failure status, while the other rows are still computed.
    EXPECT_EQ(run.status, cli::Exit_rows_failed);
    const auto rows = Rows_of(run);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]["error"].is_null());
    EXPECT_GT(rows[0]["lambda"].get<double>(), rows[1]["lambda"].get<double>());
    EXPECT_EQ(rows[2]["error"], "c is missing (NA)");
    EXPECT_TRUE(rows[2]["lambda"].is_null());
    EXPECT_TRUE(Contains(run.err, "patients.csv:4:4: c is missing (NA)")) << run.err;
    EXPECT_TRUE(Contains(run.err, "10 controls from the columns")) << run.err;
}

TEST(Profile_command, RefusesControlsThatCannotCarryTheProfile)
{
    struct Case {
        std::string name, controls, message;
    };
    const std::vector<Case> cases = {
        {"n not above k", "a,b,c\n1,2,3\n2,1,5\n3,5,4\n", "n = 3 controls for k = 3 tests"},
        {"a sum of others", "a,b,c\n1,2,3\n2,1,3\n3,5,8\n4,4,8\n6,1,7\n", "not positive definite"},
    };
    Scratch_folder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Run_cli({"profile", "--controls", folder.Write("controls.csv", c.controls), "--columns",
                                  "a,b,c", folder.Write("patients.csv", Patients)});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        // Stdout stays empty, so refused controls produce no partial table.
        EXPECT_EQ(run.out, "");
    }
}

TEST(Profile_command, CountsLowScoresWithTheirBaseRate)
{
    Scratch_folder folder;
    const std::vector<std::string> args = {"profile", "--controls", folder.Write("controls.csv", Controls),
                                           "--columns", "a,b,c", "--cut", "5", "--simulations", "20000",
                                           "--format", "json", folder.Write("patients.csv", Patients)};
    const auto run = Run_cli(args);
    const auto document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document["cut"], 5);
    EXPECT_EQ(document["exact"], false);
    EXPECT_EQ(document["simulations"], 20000);
    const auto rows = document["patients"];
    // P1's a lies far below the controls' mean; P2 is a control's profile.
    EXPECT_EQ(rows[0]["abnormal"], 1);
    // P1 has one low score. A base rate between 0.05 and 0.15 leaves room for simulation noise at
    // 20000 runs.
    EXPECT_GT(rows[0]["base_rate"].get<double>(), 0.05);
    EXPECT_LT(rows[0]["base_rate"].get<double>(), 0.15);
    EXPECT_EQ(rows[1]["abnormal"], 0);
    // P2, with no low scores, gets a base rate of exactly 1.
    EXPECT_EQ(rows[1]["base_rate"], 1);
    std::vector<std::string> one_thread = args;
    // --threads 1 is inserted before the last argument, the patient file. The output must match
    // the default run, so the simulated counts do not depend on the number of threads.
    one_thread.insert(one_thread.end() - 1, {"--threads", "1"});
    EXPECT_EQ(Run_cli(one_thread).out, run.out);
}

} // namespace
