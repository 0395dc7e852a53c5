// The subcommands with covariates end to end: talvern-cli deficit from
// summary figures, norms and raw scores; without covariates the figures of
// the dissociation table's X columns; the norms file's checks; row errors and
// usage errors; talvern-cli dissociation, with and without covariates.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

using namespace cli_test;

namespace {

const std::string Published_norms = R"({"n": 160,
  "variables": [{"name": "memory", "mean": 41.3, "sd": 13.2}, {"name": "age", "mean": 63.8, "sd": 8.42}],
  "correlations": [[1, -0.58], [-0.58, 1]]})";

nlohmann::json Patients_of(const Run_result& run) { return nlohmann::json::parse(run.out).at("patients"); }

TEST(Deficit_command, GivesThePublishedExampleFromNorms)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Published_norms);
    const auto patients = folder.Write("patients.csv", "id,memory,age\nP1,41,26\nP2,50,60\n");
    const auto run = Run_cli({"deficit", "--norms", norms, "--task", "memory", "--covariates", "age", "--format",
                              "json", patients});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Patients_of(run);
    ASSERT_EQ(rows.size(), 2u);
    const auto& p1 = rows[0];
    EXPECT_EQ(p1["id"], "P1");
    EXPECT_EQ(p1["task"], "memory");
    EXPECT_EQ(p1["covariates"], "age");
    EXPECT_EQ(p1["n"], 160);
    EXPECT_EQ(p1["df"], 158);
    EXPECT_NEAR(p1["predicted"].get<double>(), 75.67017, 5e-6);
    EXPECT_NEAR(p1["s"].get<double>(), 10.78691, 5e-6);
    EXPECT_NEAR(p1["t"].get<double>(), -3.019556, 5e-7);
    EXPECT_NEAR(p1["p"].get<double>(), 0.001476354, 5e-10);
    EXPECT_NEAR(p1["z_lo"].get<double>(), -4.007657, 1e-6);
    EXPECT_NEAR(p1["pct_hi"].get<double>(), 0.792664, 1e-6);
    EXPECT_EQ(p1["extrapolated"], "yes");
    EXPECT_EQ(rows[1]["extrapolated"], "no");
    EXPECT_TRUE(rows[1]["error"].is_null());
    EXPECT_NE(run.err.find("patients.csv:2:3: a covariate lies more than 2.5 SD"), std::string::npos) << run.err;
}

// The same inputs through talvern-cli deficit and through the dissociation
// table's X columns: exactly representable figures, so both programs read
// the same doubles.
TEST(Deficit_command, WithoutCovariatesGivesTheDissociationTablesXFigures)
{
    Scratch_folder folder;
    const auto patients = folder.Write("patients.csv", "id,x,y\nlow,60,100\nhigh,112.5,100\nsmall,99.75,100\n");
    const auto deficit = Run_cli({"deficit", "--control", "100,15,20", "--bayes", "--draws", "2000", "--format",
                                  "json", patients});
    const auto dissociation = Run_cli({"--control", "100,15,100,15,.5,20", "--extras", "--draws", "2000",
                                       "--format", "json", patients});
    ASSERT_EQ(deficit.status, 0) << deficit.err;
    ASSERT_EQ(dissociation.status, 0) << dissociation.err;
    const auto d = Patients_of(deficit), x = Patients_of(dissociation);
    ASSERT_EQ(d.size(), x.size());
    const std::pair<const char*, const char*> same[] = {
        {"t", "tX"},           {"pct", "pctX"},           {"pct_lo", "pctX_lo"},         {"pct_hi", "pctX_hi"},
        {"z", "zccX"},         {"z_lo", "zccX_lo"},       {"z_hi", "zccX_hi"},           {"b_pct", "btd_pctX"},
        {"b_pct_lo", "btd_pctX_lo"}, {"b_pct_hi", "btd_pctX_hi"}, {"b_z_lo", "btd_zccX_lo"}, {"b_z_hi", "btd_zccX_hi"},
    };
    for (size_t i = 0; i < d.size(); ++i) {
        for (const auto& [ours, theirs] : same) EXPECT_EQ(d[i][ours], x[i][theirs]) << d[i]["id"] << " " << ours;
        EXPECT_EQ(d[i]["df"], x[i]["df"]);
        // The one-tailed p on the patient's side is the deficit's "less" below the mean.
        if (d[i]["t"].get<double>() < 0) {
            EXPECT_EQ(d[i]["p"], x[i]["pX"]);
            EXPECT_EQ(d[i]["b_p"], x[i]["btd_pX"]);
        }
    }
}

TEST(Deficit_command, RawScoresWithTwoCovariates)
{
    Scratch_folder folder;
    const auto controls = folder.Write("controls.csv", "memory,age,education\n41,62,12\n35,71,10\n52,55,16\n"
                                                       "47,60,13\n30,78,9\n44,66,12\n39,69,NA\n55,51,17\n"
                                                       "33,74,8\n49,58,15\n42,64,14\n37,70,10\n");
    const auto patients = folder.Write("patients.csv", "id;memory;age;education\nA;30;70;11\nB;40,5;80;11\n");
    const auto run = Run_cli({"deficit", "--controls", controls, "--task", "memory", "--covariates",
                              "age,education", "--alternative", "two-sided", "--level", "0.9", patients});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("11 controls from the columns \"memory\", \"age\", \"education\"; 1 row dropped"),
              std::string::npos)
        << run.err;
    // B is older than every control.
    EXPECT_NE(run.err.find("patients.csv:3:3: a covariate lies outside the controls' range"), std::string::npos)
        << run.err;
    std::istringstream table(run.out);
    std::string header, a, b;
    std::getline(table, header);
    std::getline(table, a);
    std::getline(table, b);
    EXPECT_EQ(header, "id,task,covariates,n,df,predicted,s,t,p,pct,pct_lo,pct_hi,z,z_lo,z_hi,extrapolated,error\r");
    EXPECT_EQ(a.substr(0, 28), "A,memory,age+education,11,8,");
    EXPECT_NE(b.find(",yes,"), std::string::npos) << b;
}

struct Failure_case {
    const char* name;
    std::string norms;       // the norms file
    std::vector<std::string> args; // before the patients file
    std::string message;     // a part of standard error
};

class Deficit_command_fails : public testing::TestWithParam<Failure_case> {};

TEST_P(Deficit_command_fails, WithStatusOneAndNothingWritten)
{
    const Failure_case& c = GetParam();
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", c.norms);
    const auto patients = folder.Write("patients.csv", "id,memory,age\nP1,41,26\n");
    std::vector<std::string> args = {"deficit", "--norms", norms, "-o", folder / "out.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(patients);
    const auto run = Run_cli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "out.csv"));
}

const std::vector<std::string> Memory_on_age = {"--task", "memory", "--covariates", "age"};

INSTANTIATE_TEST_SUITE_P(
    Norms, Deficit_command_fails,
    testing::Values(
        Failure_case{"asymmetric",
                     R"({"n": 20, "variables": [{"name": "memory", "mean": 1, "sd": 1}, {"name": "age", "mean": 1, "sd": 1}],
                         "correlations": [[1, 0.5], [0.4, 1]]})",
                     Memory_on_age, "norms.json: the correlation matrix is not symmetric at row 1, column 2"},
        Failure_case{"diagonal",
                     R"({"n": 20, "variables": [{"name": "memory", "mean": 1, "sd": 1}, {"name": "age", "mean": 1, "sd": 1}],
                         "correlations": [[1, 0.5], [0.5, 2]]})",
                     Memory_on_age, "diagonal value other than 1"},
        Failure_case{"not_positive_definite",
                     R"({"n": 20, "variables": [{"name": "memory", "mean": 1, "sd": 1}, {"name": "age", "mean": 1, "sd": 1},
                         {"name": "edu", "mean": 1, "sd": 1}],
                         "correlations": [[1, 0.9, -0.9], [0.9, 1, 0.9], [-0.9, 0.9, 1]]})",
                     Memory_on_age, "not positive definite"},
        Failure_case{"no_sd", R"({"n": 20, "variables": [{"name": "memory", "mean": 1}], "correlations": [[1]]})",
                     {"--task", "memory"}, "variable 1 has no member \"sd\""},
        Failure_case{"not_json", "n = 20", {"--task", "memory"}, "norms.json: not a JSON file of norms"},
        Failure_case{"unknown_covariate", Published_norms, {"--task", "memory", "--covariates", "education"},
                     "no variable \"education\" in the norms"},
        Failure_case{"too_few_controls",
                     R"({"n": 2, "variables": [{"name": "memory", "mean": 1, "sd": 1}, {"name": "age", "mean": 1, "sd": 1}],
                         "correlations": [[1, 0.5], [0.5, 1]]})",
                     Memory_on_age, "mindestens 3 Kontrollpersonen"},
        Failure_case{"draws_without_bayes", Published_norms, {"--task", "memory", "--draws", "10"}, "--draws"},
        Failure_case{"level_out_of_range", Published_norms, {"--task", "memory", "--level", "0.9999"}, "--level"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Deficit_command, ARowWithoutACovariateFailsAloneWithItsReason)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Published_norms);
    const auto patients = folder.Write("patients.csv", "id,memory,age\nP1,41,\nP2,50,x\nP3,50,60\n");
    const auto run = Run_cli({"deficit", "--norms", norms, "--task", "memory", "--covariates", "age", "--format",
                              "json", patients});
    EXPECT_EQ(run.status, 2);
    const auto rows = Patients_of(run);
    EXPECT_EQ(rows[0]["error"], "no value in the column \"age\"");
    EXPECT_EQ(rows[1]["error"], "\"x\" in the column \"age\" is not a number");
    EXPECT_TRUE(rows[0]["t"].is_null());
    EXPECT_TRUE(rows[2]["error"].is_null());
    EXPECT_NE(run.err.find("patients.csv:2:3: no value"), std::string::npos) << run.err;
}

TEST(Deficit_command, CovariatesNeedRawScoresOrNorms)
{
    Scratch_folder folder;
    const auto patients = folder.Write("patients.csv", "x,age\n1,2\n");
    EXPECT_EQ(Run_cli({"deficit", "--control", "100,15,20", "--covariates", "age", patients}).status, 1);
    EXPECT_EQ(Run_cli({"deficit", patients}).status, 1);
}

// ---- talvern-cli dissociation

const std::string Two_task_norms = R"({"n": 40,
  "variables": [{"name": "memory", "mean": 50, "sd": 10}, {"name": "naming", "mean": 30, "sd": 5},
                {"name": "age", "mean": 65, "sd": 8}],
  "correlations": [[1, 0.5, -0.4], [0.5, 1, -0.3], [-0.4, -0.3, 1]]})";

TEST(Dissociation_command, IsTheProgramWithoutASubcommand)
{
    Scratch_folder folder;
    const auto patients = folder.Write("patients.csv", "id,x,y\n1,60,100\n2,95,97\n");
    const auto plain = Run_cli({"--control", "100,15,100,15,.5,20", "--extras", "--draws", "1000", patients});
    const auto named =
        Run_cli({"dissociation", "--control", "100,15,100,15,.5,20", "--extras", "--draws", "1000", patients});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(named.status, plain.status);
    EXPECT_EQ(named.out, plain.out);
}

TEST(Dissociation_command, WithoutCovariatesTheNormsGiveTheDeficitFiguresOfTheSummary)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Two_task_norms);
    const auto patients = folder.Write("patients.csv", "id,memory,naming,age\n1,30,32,70\n");
    const auto with_norms = Run_cli({"dissociation", "--norms", norms, "--tasks", "memory,naming", "--format",
                                     "json", patients});
    const auto summary = Run_cli({"--control", "50,10,30,5,.5,40", "--format", "json",
                                  folder.Write("xy.csv", "id,x,y\n1,30,32\n")});
    ASSERT_EQ(with_norms.status, 0) << with_norms.err;
    const auto ours = Patients_of(with_norms)[0], theirs = Patients_of(summary)[0];
    for (const char* column : {"zX", "zY", "tX", "pX", "pctX", "pctX_lo", "pctX_hi", "tY", "pY", "pctY"})
        EXPECT_EQ(ours[column], theirs[column]) << column;
    for (const char* column : {"test", "t", "df", "p_two_tailed", "pct", "verdict"})
        EXPECT_TRUE(ours[column].is_null()) << column;
}

TEST(Dissociation_command, WithCovariatesAndExtrasGivesAVerdict)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Two_task_norms);
    // A marked deficit on memory for the patient's age, naming as predicted.
    const auto patients = folder.Write("patients.csv", "id,memory,naming,age\n1,20,29,70\n");
    const auto run = Run_cli({"dissociation", "--norms", norms, "--tasks", "memory,naming", "--covariates", "age",
                              "--extras", "--draws", "20000", "--format", "json", patients});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document["covariates"], nlohmann::json::array({"age"}));
    EXPECT_EQ(document["prior"], "standard");
    const auto row = document["patients"][0];
    EXPECT_EQ(row["verdict"], "classical");
    EXPECT_LT(row["pX"].get<double>(), 0.05);
    EXPECT_GT(row["pY"].get<double>(), 0.05);
    EXPECT_LT(row["bsdt_p"].get<double>(), 0.05);
    EXPECT_LT(row["zdcc"].get<double>(), 0);
    EXPECT_TRUE(row["t"].is_null());
    EXPECT_EQ(row["draws"], 20000);
}

TEST(Dissociation_command, CovariatesRefuseTheOptionsOfTheClassicalTest)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Two_task_norms);
    const auto patients = folder.Write("patients.csv", "id,memory,naming,age\n1,20,29,70\n");
    for (const auto& extra : {std::vector<std::string>{"--test", "udt"}, {"--report", folder / "r.txt"}}) {
        std::vector<std::string> args = {"dissociation", "--norms", norms, "--covariates", "age"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(patients);
        EXPECT_EQ(Run_cli(args).status, 1) << extra[0];
    }
}

} // namespace
