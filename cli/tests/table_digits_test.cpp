// Every digit the tables print: p values far in the tails against Boost.Math's
// t distribution in 50-digit arithmetic, and a row beyond the range of the
// limits' search that keeps t, z and p and leaves only the limits empty.

#include <gtest/gtest.h>

#include <boost/math/distributions/students_t.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <nlohmann/json.hpp>

#include "cli_fixture.h"

using namespace cli_test;

namespace {

double Exact_tail(int df, double t)
{
    using Wide = boost::multiprecision::cpp_bin_float_50;
    return static_cast<double>(boost::math::cdf(
        boost::math::complement(boost::math::students_t_distribution<Wide>(Wide(df)), Wide(std::fabs(t)))));
}

nlohmann::json Rows_of(const Run_result& run) { return nlohmann::json::parse(run.out).at("patients"); }

// Far below the controls the closed-form series left 2.9e-10 on every odd df's
// p, and 1 - F nothing of an even df's below 1e-15.
TEST(Table_p_values, AreRightFarIntoTheTails)
{
    struct Row {
        const char* name;
        std::string control;
        std::string scores; // the patients' file
    };
    const Row rows[] = {
        {"odd df", "0,1,20", "x\n-40\n-20\n-7\n-3\n"},
        {"even df", "0,1,31", "x\n-20\n-9\n"},
        {"df 29", "0,1,30", "x\n-20\n"},
    };
    for (const Row& row : rows) {
        Scratch_folder folder;
        const auto run = Run_cli({"deficit", "--control", row.control, "--format", "json",
                                  folder.Write("patients.csv", row.scores)});
        ASSERT_EQ(run.status, 0) << run.err;
        for (const auto& patient : Rows_of(run)) {
            const double exact = Exact_tail(patient["df"].get<int>(), patient["t"].get<double>());
            const double p = patient["p"].get<double>();
            EXPECT_NEAR(p, exact, 1e-12 * exact) << row.name << " t " << patient["t"];
            EXPECT_NEAR(patient["pct"].get<double>(), 100 * exact, 1e-10 * exact) << row.name;
        }
    }
}

TEST(Table_p_values, FallAsTheScoreFallsFarOut)
{
    Scratch_folder folder;
    std::string patients = "x,y\n";
    for (int tenths = -50; tenths >= -600; tenths -= 5) patients += std::to_string(tenths / 10.0) + ",0\n";
    const auto run = Run_cli({"--control", "0,1,0,1,0.5,20", "--format", "json", folder.Write("p.csv", patients)});
    ASSERT_EQ(run.status, 0) << run.err;
    double previous = 1;
    for (const auto& patient : Rows_of(run)) {
        EXPECT_LT(patient["pX"].get<double>(), previous) << patient["tX"];
        previous = patient["pX"].get<double>();
    }
}

// |z| sqrt(n) beyond 32768: the search for the limits cannot reach them, the
// tests need no search.
TEST(Table_rows_beyond_the_search, KeepTheirTestsAndLeaveTheLimitsEmptyWithTheReason)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string patients;
        std::vector<const char*> kept, empty;
    };
    const std::string norms = R"({"n": 20, "variables": [{"name": "x", "mean": 0, "sd": 0.001},
        {"name": "age", "mean": 60, "sd": 10}], "correlations": [[1, 0.3], [0.3, 1]]})";
    Scratch_folder folder;
    const Row rows[] = {
        {"deficit", {"deficit", "--control", "0,0.001,20"}, "x\n-999999\n", {"t", "p", "pct", "z"},
         {"pct_lo", "pct_hi", "pct_median", "z_lo", "z_hi"}},
        {"deficit with a covariate", {"deficit", "--norms", folder.Write("norms.json", norms), "--covariates", "age"},
         "x,age\n-999999,60\n", {"t", "p", "pct", "z"}, {"pct_lo", "pct_hi", "pct_median", "z_lo", "z_hi"}},
        {"dissociation", {"--control", "0,0.0001,0,1,0,20", "--test", "udt"}, "x,y\n999999,0\n",
         {"zX", "t", "p_two_tailed", "pct", "tX", "pX", "pctX", "pctY_lo", "verdict"}, {"pct_lo", "pctX_lo", "pctX_hi"}},
    };
    for (const Row& row : rows) {
        auto args = row.args;
        args.insert(args.end(), {"--format", "json", folder.Write(std::string(row.name) + ".csv", row.patients)});
        const auto run = Run_cli(args);
        EXPECT_EQ(run.status, cli::Exit_rows_failed) << row.name;
        EXPECT_NE(run.err.find("the confidence limits cannot be computed"), std::string::npos) << row.name << run.err;
        const auto patient = Rows_of(run).at(0);
        EXPECT_TRUE(patient["error"].get<std::string>().starts_with("the confidence limits cannot be computed"))
            << row.name;
        for (const char* column : row.kept) EXPECT_FALSE(patient[column].is_null()) << row.name << " " << column;
        for (const char* column : row.empty) EXPECT_TRUE(patient[column].is_null()) << row.name << " " << column;
    }
}

} // namespace
