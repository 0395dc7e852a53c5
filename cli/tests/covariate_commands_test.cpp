// The subcommands with covariates end to end: talvern-cli deficit from
// summary figures, norms and raw scores; without covariates the figures of
// the dissociation table's X columns; the norms file's checks; row errors and
// usage errors; talvern-cli dissociation, with and without covariates.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "random_draws.h"

using namespace cli_test;

namespace {

const std::string Published_norms = R"({"n": 160,
  "variables": [{"name": "memory", "mean": 41.3, "sd": 13.2}, {"name": "age", "mean": 63.8, "sd": 8.42}],
  "correlations": [[1, -0.58], [-0.58, 1]]})";

// Parses standard output as one JSON document and takes its "patients" array; both parse and at()
// throw when the run printed no such JSON document, so a wrong output fails the test by exception
// instead of giving nulls.
nlohmann::json Patients_of(const Run_result& run) { return nlohmann::json::parse(run.out).at("patients"); }

// The tolerances are about half a unit in the last digit of the expected figures, so these checks
// pin the printed precision as well as the values.
TEST(Deficit_command, GivesThePublishedExampleFromNorms)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Published_norms);
    // P1's age of 26 is (26 − 63.8) / 8.42 ≈ −4.49 SD from the norms' mean, so it is extrapolated
    // and warned about; P2's 60 is about −0.45 SD, so it is not.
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
    // With one covariate df is two below n: 160 − 1 − 1 = 158, just as the two-covariate test
    // below gets 11 − 2 − 1 = 8.
    EXPECT_EQ(p1["df"], 158);
    // The expected prediction equals 41.3 + (−0.58)(13.2 / 8.42)(26 − 63.8) ≈ 41.3 + 34.37 =
    // 75.67.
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
// the same doubles. The table's pX is the tail on the side of the score,
// deficit's p the tail its --alternative names.
TEST(Deficit_command, WithoutCovariatesGivesTheDissociationTablesXFigures)
{
    Scratch_folder folder;
    // low lies (60 − 100) / 15 ≈ −2.67 SD from the control mean and high 2.7 SD above it; small
    // lies just below the mean, so its t is negative and it takes the "less" run.
    const auto patients = folder.Write("patients.csv", "id,x,y\nlow,60,100\nhigh,140.5,100\nsmall,99.75,100\n");
    const auto deficit = [&](const std::string& alternative) {
        return Run_cli({"deficit", "--control", "100,15,20", "--alternative", alternative, "--bayes", "--draws",
                        "2000", "--format", "json", patients});
    };
    const auto lower = deficit("less"), upper = deficit("greater");
    // The table's control repeats deficit's 100, 15 and 20, with a second task and .5 added, so
    // its X columns describe the same control figures.
    const auto dissociation = Run_cli({"--control", "100,15,100,15,.5,20", "--extras", "--draws", "2000",
                                       "--format", "json", patients});
    ASSERT_EQ(lower.status, 0) << lower.err;
    ASSERT_EQ(upper.status, 0) << upper.err;
    ASSERT_EQ(dissociation.status, 0) << dissociation.err;
    const auto below = Patients_of(lower), above = Patients_of(upper), x = Patients_of(dissociation);
    ASSERT_EQ(below.size(), x.size());
    // Pairs each deficit column with its dissociation-table counterpart; the names differ, not the
    // values.
    const std::pair<const char*, const char*> same[] = {
        {"t", "tX"},           {"pct", "pctX"},           {"pct_lo", "pctX_lo"},         {"pct_hi", "pctX_hi"},
        {"z", "zccX"},         {"z_lo", "zccX_lo"},       {"z_hi", "zccX_hi"},           {"b_pct", "btd_pctX"},
        {"b_pct_lo", "btd_pctX_lo"}, {"b_pct_hi", "btd_pctX_hi"}, {"b_z_lo", "btd_zccX_lo"}, {"b_z_hi", "btd_zccX_hi"},
        {"p", "pX"},           {"b_p", "btd_pX"},
    };
    for (size_t i = 0; i < x.size(); ++i) {
        // Takes the run whose alternative points to the side of the patient's score: the "less"
        // run for a negative t, otherwise the "greater" run, because the table's tails follow the
        // score's side.
        const auto& d = below[i]["t"].get<double>() < 0 ? below[i] : above[i];
        // EXPECT_EQ on JSON numbers demands identical doubles, not near ones, so any difference in
        // rounding between the two routes fails here.
        for (const auto& [ours, theirs] : same) EXPECT_EQ(d[ours], x[i][theirs]) << d["id"] << " " << ours;
        EXPECT_EQ(d["df"], x[i]["df"]);
    }
    // 2.7 SD above the mean: the table's small upper tail, not deficit's lower one.
    EXPECT_LT(x[1]["pX"].get<double>(), 0.05);
    // Row 1 is "high"; in the "less" run its lower tail covers nearly the whole distribution.
    EXPECT_GT(below[1]["p"].get<double>(), 0.95);
}

TEST(Deficit_command, RawScoresWithTwoCovariates)
{
    Scratch_folder folder;
    // Twelve control rows, one with NA for education; the run reports it dropped, which leaves 11
    // controls.
    const auto controls = folder.Write("controls.csv", "memory,age,education\n41,62,12\n35,71,10\n52,55,16\n"
                                                       "47,60,13\n30,78,9\n44,66,12\n39,69,NA\n55,51,17\n"
                                                       "33,74,8\n49,58,15\n42,64,14\n37,70,10\n");
    // The patients file is separated by semicolons and writes B's memory as 40,5; this run
    // succeeds without --decimal, unlike the 30,250 of the German file further down.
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
    // Each getline keeps the "\r" because output rows end in CRLF and getline splits at "\n" only.
    EXPECT_EQ(header,
              "id,task,covariates,n,df,predicted,s,t,p,pct,pct_lo,pct_hi,pct_median,z,z_lo,z_hi,extrapolated,error\r");
    // The first 28 characters run through the df field: id, task, covariates, n of 11 and df of 8.
    EXPECT_EQ(a.substr(0, 28), "A,memory,age+education,11,8,");
    // B's row has "yes" in the extrapolated column because of its out-of-range age.
    EXPECT_NE(b.find(",yes,"), std::string::npos) << b;
}

// name becomes the suffix of each instantiated test through the generator lambda, so it has to be
// a valid gtest test name: letters, digits and underscores.
struct Failure_case {
    const char* name;
    std::string norms;       // the norms file
    std::vector<std::string> args; // before the patients file
    std::string message;     // a part of standard error
};

class Deficit_command_fails : public testing::TestWithParam<Failure_case> {};

// Status 1 is a refusal of the whole run, and the -o file is not created; status 2, in the tests
// below, still writes the table, with failed rows flagged.
TEST_P(Deficit_command_fails, WithStatusOneAndNothingWritten)
{
    const Failure_case& c = GetParam();
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", c.norms);
    const auto patients = folder.Write("patients.csv", "id,memory,age\nP1,41,26\n");
    std::vector<std::string> args = {"deficit", "--norms", norms, "-o", folder / "out.csv"};
    // Each case's options go between -o and the patients file, which stays last.
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(patients);
    const auto run = Run_cli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "out.csv"));
}

const std::vector<std::string> Memory_on_age = {"--task", "memory", "--covariates", "age"};

// asymmetric_beyond_rounding differs by 1e-11 and is refused; the later test's −0.58 against
// −0.5800000000000003 is accepted, and any change to the symmetry tolerance has to keep both
// outcomes. In not_positive_definite the determinant is 1 + 2(0.9)(−0.9)(0.9) − 3(0.81) ≈ −2.89,
// and the check covers the whole matrix even though edu is never named on the command line.
INSTANTIATE_TEST_SUITE_P(
    Norms, Deficit_command_fails,
    testing::Values(
        Failure_case{"asymmetric",
                     R"({"n": 20, "variables": [{"name": "memory", "mean": 1, "sd": 1}, {"name": "age", "mean": 1, "sd": 1}],
                         "correlations": [[1, 0.5], [0.4, 1]]})",
                     Memory_on_age, "norms.json: the correlation matrix is not symmetric at row 1, column 2"},
        Failure_case{"asymmetric_beyond_rounding",
                     R"({"n": 20, "variables": [{"name": "memory", "mean": 1, "sd": 1}, {"name": "age", "mean": 1, "sd": 1}],
                         "correlations": [[1, 0.5], [0.50000000001, 1]]})",
                     Memory_on_age, "norms.json: the correlation matrix is not symmetric at row 1, column 2"},
        Failure_case{"n_given_twice",
                     R"({"n": 40, "n": 4000, "variables": [{"name": "memory", "mean": 1, "sd": 1}], "correlations": [[1]]})",
                     {"--task", "memory"}, "norms.json: the member \"n\" is given twice"},
        Failure_case{"mean_given_twice",
                     R"({"n": 40, "variables": [{"name": "memory", "mean": 1, "sd": 1, "mean": 2}], "correlations": [[1]]})",
                     {"--task", "memory"}, "norms.json: the member \"mean\" is given twice"},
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

// Triangles a rounding apart are one matrix: either way round, the same
// figures.
TEST(Deficit_command, ACorrelationMatrixSymmetricWithinRoundingIsTakenAsSymmetric)
{
    Scratch_folder folder;
    const auto patients = folder.Write("patients.csv", "id,memory,age\nP1,41,26\n");
    std::string tables[2];
    // The first run writes the upper triangle with the shorter literal, the second the lower one,
    // so the result cannot depend on which triangle the loader reads.
    const char* const pairs[2][2] = {{"-0.58", "-0.5800000000000003"}, {"-0.5800000000000003", "-0.58"}};
    for (int i = 0; i < 2; ++i) {
        const auto norms = folder.Write("norms.json", std::string(R"({"n": 160,
          "variables": [{"name": "memory", "mean": 41.3, "sd": 13.2}, {"name": "age", "mean": 63.8, "sd": 8.42}],
          "correlations": [[1, )") + pairs[i][0] + "], [" + pairs[i][1] + ", 1]]}");
        const auto run = Run_cli({"deficit", "--norms", norms, "--task", "memory", "--covariates", "age", patients});
        ASSERT_EQ(run.status, 0) << run.err;
        tables[i] = run.out;
    }
    // The CSV tables must match byte for byte, not just to printed precision.
    EXPECT_EQ(tables[0], tables[1]);
}

TEST(Deficit_command, ARowWithoutACovariateFailsAloneWithItsReason)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Published_norms);
    // P1 has an empty age, P2 a non-number and P3 a valid one, so a failing row can be shown not
    // to stop its neighbours.
    const auto patients = folder.Write("patients.csv", "id,memory,age\nP1,41,\nP2,50,x\nP3,50,60\n");
    const auto run = Run_cli({"deficit", "--norms", norms, "--task", "memory", "--covariates", "age", "--format",
                              "json", patients});
    // Status 2 marks row errors: the JSON is still written, with an error text and null figures in
    // the failed rows.
    EXPECT_EQ(run.status, 2);
    const auto rows = Patients_of(run);
    EXPECT_EQ(rows[0]["error"], "age is empty");
    EXPECT_EQ(rows[1]["error"], "age is not a number: \"x\"");
    EXPECT_TRUE(rows[0]["t"].is_null());
    EXPECT_TRUE(rows[2]["error"].is_null());
    EXPECT_NE(run.err.find("patients.csv:2:3: age is empty"), std::string::npos) << run.err;
}

TEST(Deficit_command, CovariatesNeedRawScoresOrNorms)
{
    Scratch_folder folder;
    const auto patients = folder.Write("patients.csv", "x,age\n1,2\n");
    // A summary given by --control carries no covariate figures, so --covariates with it is
    // refused; deficit with no controls, norms or summary at all is refused too.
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
    // The same arguments with and without the subcommand name must give the same status and
    // identical standard output.
    const auto plain = Run_cli({"--control", "100,15,100,15,.5,20", "--extras", "--draws", "1000", patients});
    const auto named =
        Run_cli({"dissociation", "--control", "100,15,100,15,.5,20", "--extras", "--draws", "1000", patients});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(named.status, plain.status);
    EXPECT_EQ(named.out, plain.out);
}

// Without covariates --tasks and --norms give the whole two-task table, the
// same bytes as the same figures through --control or --columns.
TEST(Dissociation_command, WithoutCovariatesTasksAndNormsGiveTheWholeTable)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Two_task_norms);
    // The controls file has no age column, since without covariates only the two task columns are
    // read.
    const auto controls = folder.Write("controls.csv", "memory,naming\n50,30\n40,26\n61,33\n55,29\n47,31\n");
    const auto patients = folder.Write("patients.csv", "id,memory,naming,age\n1,30,32,70\n2,52,20,60\n");
    struct Case {
        const char* name;
        std::vector<std::string> ours, theirs; // before the patients file
    };
    const std::vector<Case> cases = {
        {"norms", {"--norms", norms, "--tasks", "memory,naming"},
         {"--control", "50,10,30,5,.5,40", "--patient-columns", "id,memory,naming"}},
        {"raw scores", {"--controls", controls, "--tasks", "memory,naming", "--test", "udt"},
         {"--controls", controls, "--columns", "memory,naming", "--patient-columns", "id,memory,naming", "--test",
          "udt"}},
    };
    for (const auto& c : cases)
        for (const std::string format : {"csv", "json"}) {
            SCOPED_TRACE(std::string(c.name) + " " + format);
            auto ours = c.ours, theirs = c.theirs;
            // Both argument lists end with the same format and the patients file, so only the way
            // the tasks are named differs.
            for (auto* args : {&ours, &theirs}) args->insert(args->end(), {"--format", format, patients});
            const auto tasks = Run_cli(ours), same = Run_cli(theirs);
            ASSERT_EQ(tasks.status, 0) << tasks.err;
            EXPECT_EQ(tasks.out, same.out);
            if (format == "json") {
                // Patient 2's row has to carry the classical difference test, which the covariate
                // route leaves empty.
                const auto row = Patients_of(tasks)[1];
                for (const char* column : {"t", "df", "p_two_tailed", "pct", "verdict"})
                    EXPECT_FALSE(row[column].is_null()) << column;
            }
        }
}

// With covariates the difference test's columns stay empty; the note says why.
TEST(Dissociation_command, WithCovariatesTheNoteSaysWhyColumnsAreEmpty)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Two_task_norms);
    // Patient 2 lacks memory, which gives the error row and status 2 while patient 1 is still
    // computed.
    const auto patients = folder.Write("patients.csv", "id,memory,naming,age\n1,20,29,70\n2,,29,70\n");
    const auto run = Run_cli({"dissociation", "--norms", norms, "--tasks", "memory,naming", "--covariates", "age",
                              patients});
    EXPECT_EQ(run.status, 2) << run.err;
    std::istringstream table(run.out);
    std::string header, computed, failed;
    std::getline(table, header);
    std::getline(table, computed);
    std::getline(table, failed);
    EXPECT_TRUE(header.ends_with(",verdict,note,error\r")) << header;
    // Without --extras the verdict stays empty as well, and the note says which option supplies
    // it.
    EXPECT_TRUE(computed.ends_with(",,no classical difference test with covariates (test to pct_hi empty); the "
                                   "verdict needs the Bayesian difference test of --extras,\r"))
        << computed;
    EXPECT_TRUE(failed.ends_with(",,memory is empty\r")) << failed;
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
    // The classical t stays null with covariates even when --extras gives a verdict.
    EXPECT_TRUE(row["t"].is_null());
    EXPECT_EQ(row["draws"], 20000);
}

// One seed, one numbering of its streams: with covariates the Bayesian
// deficit test on X draws from the seed itself and the one on Y from the
// seed's Y stream, as deficit does when given those seeds.
TEST(Dissociation_command, WithCovariatesEachTaskDrawsFromItsOwnStreamOfTheSeed)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Two_task_norms);
    // Below the prediction on both tasks, so that the table's tail is deficit's "less".
    const auto patients = folder.Write("patients.csv", "id,memory,naming,age\n1,20,22,70\n");
    const std::uint64_t seed = 77;
    const auto both = Run_cli({"dissociation", "--norms", norms, "--tasks", "memory,naming", "--covariates", "age",
                               "--extras", "--draws", "3000", "--seed", std::to_string(seed), "--format", "json",
                               patients});
    ASSERT_EQ(both.status, 0) << both.err;
    const auto row = Patients_of(both)[0];
    const std::pair<std::string, std::uint64_t> tasks[] = {
        {"memory", seed}, {"naming", analysis::Stream_seed(seed, analysis::Draw_stream::deficit_y)}};
    for (const auto& [task, stream_seed] : tasks) {
        const auto one = Run_cli({"deficit", "--norms", norms, "--task", task, "--covariates", "age", "--bayes",
                                  "--draws", "3000", "--seed", std::to_string(stream_seed), "--format", "json",
                                  patients});
        ASSERT_EQ(one.status, 0) << one.err;
        const auto d = Patients_of(one)[0];
        const std::string side = task == "memory" ? "X" : "Y";
        // Exact equality here means the dissociation run's X and Y tests draw the same numbers as
        // the standalone deficit runs.
        EXPECT_EQ(d["b_p"], row["btd_p" + side]) << task;
        EXPECT_EQ(d["b_pct_lo"], row["btd_pct" + side + "_lo"]) << task;
        EXPECT_EQ(d["b_z_hi"], row["btd_zcc" + side + "_hi"]) << task;
    }
}

// Every subcommand that reads patients takes --decimal, --id-column and
// --patient-columns alike: a German Excel file whose columns have other names.
TEST(Subcommands, NameThePatientsColumnsAndTheirDecimalMark)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;    // the same for both files
        std::vector<std::string> columns; // for the German file
    };
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Two_task_norms);
    // The German file uses semicolons, CRLF line ends, other column names and 30,250 for the plain
    // file's 30.25; its patient id is the same "A".
    const auto german = folder.Write("german.csv", "VPNr;Gedaechtnis;Benennen;Alter\r\nA;30,250;32;70\r\n");
    const auto plain = folder.Write("plain.csv", "id,memory,naming,age\nA,30.25,32,70\n");
    const std::vector<Case> cases = {
        {"deficit", {"deficit", "--norms", norms, "--task", "memory", "--covariates", "age"},
         {"--patient-columns", "VPNr,Gedaechtnis,Alter"}},
        {"dissociation", {"--norms", norms, "--tasks", "memory,naming"},
         {"--patient-columns", "VPNr,Gedaechtnis,Benennen"}},
        {"dissociation with covariates", {"--norms", norms, "--tasks", "memory,naming", "--covariates", "age"},
         {"--patient-columns", "VPNr,Gedaechtnis,Benennen,Alter"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto args = c.args;
        args.insert(args.end(), c.columns.begin(), c.columns.end());
        // Without --decimal the German file is refused with status 2 and a message naming
        // --decimal, before any figures are written.
        auto ambiguous = args;
        ambiguous.push_back(german);
        const auto refused = Run_cli(ambiguous);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("--decimal"), std::string::npos) << refused.err;
        // --decimal comma goes in before the file, which stays last.
        args.insert(args.end(), {"--decimal", "comma", german});
        const auto read = Run_cli(args);
        auto same = c.args;
        same.push_back(plain);
        // The plain file needs no --patient-columns because its columns carry the names of the
        // norms' variables.
        const auto expected = Run_cli(same);
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, expected.out);
    }
}

TEST(Subcommands, AnIdColumnByName)
{
    Scratch_folder folder;
    // The id column is last and has a name other than id, so only --id-column can find it.
    const auto patients = folder.Write("patients.csv", "x,y,VPNr\n60,100,P7\n");
    for (const auto& args : {std::vector<std::string>{"deficit", "--control", "100,15,20"},
                             std::vector<std::string>{"dissociation", "--control", "100,15,100,15,.5,20"}}) {
        auto named = args;
        named.insert(named.end(), {"--id-column", "VPNr", patients});
        const auto run = Run_cli(named);
        ASSERT_EQ(run.status, 0) << run.err;
        // The row is found after the header's CRLF and starts with P7.
        EXPECT_NE(run.out.find("\r\nP7,"), std::string::npos) << run.out;
        // --patient-columns is added before the patients file, which stays last, so it appears
        // alongside --id-column; the run is then refused with status 1.
        named.insert(named.end() - 1, {"--patient-columns", "VPNr,x,y"});
        EXPECT_EQ(Run_cli(named).status, 1) << args[0];
    }
}

TEST(Dissociation_command, CovariatesRefuseTheOptionsOfTheClassicalTest)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", Two_task_norms);
    const auto patients = folder.Write("patients.csv", "id,memory,naming,age\n1,20,29,70\n");
    // The covariate route neither mirrors nor writes the German Excel table:
    // taking these options would print figures that ignore them.
    for (const auto& extra : {std::vector<std::string>{"--test", "udt"},
                              {"--report", folder / "r.txt"},
                              {"--higher-is-worse", "x"},
                              {"--csv-style", "excel-de"}}) {
        std::vector<std::string> args = {"dissociation", "--norms", norms, "--covariates", "age"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(patients);
        const auto run = Run_cli(args);
        EXPECT_EQ(run.status, 1) << extra[0];
        EXPECT_NE(run.err.find(extra[0]), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << extra[0];
    }
}

} // namespace
