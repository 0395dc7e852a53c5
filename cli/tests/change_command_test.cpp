// talvern-cli change end to end: raw controls give deficit's figures with
// the baseline as covariate, the refusals of the control sample and of a
// patient, the excel-de and JSON tables, the reports and the threads.

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

using namespace cli_test;

namespace {

// Twelve controls tested twice, and a row with a gap that is dropped.
const std::string Controls_csv = "t1,t2\n12,14\n15,18\n9,10\n20,21\n17,20\n11,11\n14,17\n18,19\n10,13\n16,18\n"
                                 "13,15\n19,22\n8,\n";
const std::string Patients_csv = "id,t1,t2\na,14,11\nb,20,25\nc,4,3\nd,12.5,12.5\n";
// Six numbers in the order M1,SD1,M2,SD2,R,N, which the five_figures refusal names. Worked: slope
// = 0.8·14/15 = 0.74666…, which the excel-de row shows; df = 40 − 2 = 38, which the JSON row
// shows.
const std::string Summary = "100,15,106,14,0.8,40";

// The rows of a CSV table of plain cells, each as column name to text.
std::vector<std::map<std::string, std::string>> Rows_of(const std::string& csv)
{
    // A bare split on commas and newlines, with no quoting, that drops each CR. Text after the
    // last newline is never pushed, so every table checked here must end its last line.
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> cells(1);
    for (char c : csv) {
        if (c == '\n') {
            lines.push_back(cells);
            cells.assign(1, "");
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c != '\r') {
            cells.back() += c;
        }
    }
    std::vector<std::map<std::string, std::string>> rows;
    // Index 0 is the header row, so rows hold the data lines only.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::map<std::string, std::string>& row = rows.emplace_back();
        // The loop stops at the shorter of header and line. Extra cells are ignored, and a short
        // line simply lacks the later keys, so .at() on them would throw.
        for (size_t j = 0; j < lines[0].size() && j < lines[i].size(); ++j) row[lines[0][j]] = lines[i][j];
    }
    return rows;
}

TEST(Change_command, RawControlsGiveDeficitsFiguresWithTheBaselineAsCovariate)
{
    Scratch_folder folder;
    folder.Write("controls.csv", Controls_csv);
    folder.Write("patients.csv", Patients_csv);
    // The same draws and seed for both commands, so even the Bayesian columns must agree to the
    // last digit, not just within sampling error.
    const auto change = Run_binary(folder, "change --controls controls.csv --bayes --draws 3000 --seed 11 patients.csv");
    const auto deficit = Run_binary(
        folder, "deficit --controls controls.csv --task t2 --covariates t1 --bayes --draws 3000 --seed 11 patients.csv");
    ASSERT_EQ(change.status, 0) << change.err;
    ASSERT_EQ(deficit.status, 0) << deficit.err;
    // ours has change's rows and theirs has deficit's, four each, one per patient a to d.
    const auto ours = Rows_of(change.out), theirs = Rows_of(deficit.out);
    ASSERT_EQ(ours.size(), 4u);
    ASSERT_EQ(theirs.size(), 4u);
    for (size_t i = 0; i < ours.size(); ++i)
        for (const char* column : {"id", "predicted", "t", "df", "p", "pct", "pct_lo", "pct_hi", "pct_median", "z",
                                   "z_lo", "z_hi", "b_p", "b_pct", "b_pct_lo", "b_pct_hi", "b_z_lo", "b_z_hi", "draws",
                                   "seed", "error"}) {
            // This asserts that change's table has the column. Then .at() throws, and so fails the
            // test, if deficit's table lacks it.
            ASSERT_EQ(ours[i].count(column), 1u) << column;
            EXPECT_EQ(ours[i].at(column), theirs[i].at(column)) << "row " << i << ", " << column;
        }
    // Thirteen data rows: "8," has an empty t2, so 12 controls stay and 1 row is dropped.
    EXPECT_NE(change.err.find("controls.csv: 12 controls from the columns \"t1\", \"t2\"; 1 row dropped"),
              std::string::npos)
        << change.err;
    // Patient c's baseline lies below every control's.
    EXPECT_NE(change.err.find("patients.csv:4:2: the baseline lies outside the controls' range"), std::string::npos)
        << change.err;
}

struct Refusal_case {
    const char* name;
    std::vector<std::string> args; // before the patients file
    std::string patients;          // the patients file's bytes
    std::string message;           // a part of the one sentence
};

class Change_command_refuses : public testing::TestWithParam<Refusal_case> {};

TEST_P(Change_command_refuses, WithStatusOneAndNothingWritten)
{
    const auto& c = GetParam();
    Scratch_folder folder;
    std::vector<std::string> args = {"change"};
    // CONTROLS and THREE stand for a controls file written into the scratch folder, and the path
    // that Write returns goes into the arguments. THREE's last row lacks t1 and is dropped, which
    // leaves 3 controls, one below the least of 4.
    for (const auto& arg : c.args)
        args.push_back(arg == "CONTROLS" ? folder.Write("controls.csv", Controls_csv)
                       : arg == "THREE"  ? folder.Write("controls.csv", "t1,t2\n1,2\n2,3\n3,5\n,4\n")
                                         : arg);
    args.insert(args.end(), {"-o", folder / "table.csv", folder.Write("patients.csv", c.patients)});
    const auto run = Run_cli(args);
    // Status 1 is a refusal of the whole run. Compare the status 2 of the next test, where the
    // table is still written with failing rows.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "table.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Change_command_refuses,
    testing::Values(
        Refusal_case{"three_controls", {"--control", "100,15,106,14,0.8,3"}, Patients_csv,
                     "--control: at least 4 controls are needed, not 3\n"},
        Refusal_case{"r_of_one", {"--control", "100,15,106,14,1,40"}, Patients_csv,
                     "--control: the test-retest correlation r must lie between -1 and 1, not 1\n"},
        Refusal_case{"baseline_sd_zero", {"--control", "100,0,106,14,0.8,40"}, Patients_csv,
                     "--control: the baseline SD must be greater than 0, not 0\n"},
        Refusal_case{"retest_sd_negative", {"--control", "100,15,106,-14,0.8,40"}, Patients_csv,
                     "--control: the retest SD must be greater than 0, not -14\n"},
        Refusal_case{"reliability_one", {"--control", Summary, "--reliability", "1"}, Patients_csv,
                     "--control: --reliability must lie between 0 and 1, not 1\n"},
        Refusal_case{"negative_r_as_reliability", {"--control", "100,15,106,14,-0.2,40"}, Patients_csv,
                     "without --reliability the indices take r as the reliability"},
        Refusal_case{"five_figures", {"--control", "100,15,106,14,40"}, Patients_csv,
                     "--control: six numbers are needed (M1,SD1,M2,SD2,R,N)"},
        Refusal_case{"raw_controls_too_few", {"--controls", "THREE"}, Patients_csv,
                     "controls.csv: at least 4 controls are needed, not 3\n"},
        Refusal_case{"missing_patient_column", {"--control", Summary}, "id,t1\na,14\n", "t2"},
        Refusal_case{"missing_control_column", {"--controls", "CONTROLS", "--columns", "t1,retest"}, Patients_csv,
                     "retest"},
        Refusal_case{"level_out_of_range", {"--control", Summary, "--level", "0.3"}, Patients_csv, "--level"},
        Refusal_case{"csv_style_with_json", {"--control", Summary, "--format", "json", "--csv-style", "excel-de"},
                     Patients_csv, "--csv-style"}),
    [](const auto& info) { return std::string(info.param.name); });

// b's empty retest fails only b. For c, −1e308 − 1e308 overflows to infinity, so its change is not
// finite. a and d still get figures, and the run ends with status 2.
TEST(Change_command, APatientsOwnFaultFailsItsRowAlone)
{
    Scratch_folder folder;
    const auto patients = folder.Write("patients.csv", "id,t1,t2\na,95,88\nb,95,\nc,1e308,-1e308\nd,100,100\n");
    const auto run = Run_cli({"change", "--control", Summary, patients});
    EXPECT_EQ(run.status, 2);
    const auto rows = Rows_of(run.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].at("error"), "");
    EXPECT_NE(rows[1].at("error"), "");
    EXPECT_EQ(rows[1].at("t"), "");
    EXPECT_EQ(rows[2].at("error"), "the observed change is not a finite number");
    EXPECT_EQ(rows[3].at("error"), "");
    EXPECT_NE(run.err.find("patients.csv:3:3: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("patients.csv:4:2: the observed change is not a finite number"), std::string::npos) << run.err;
}

TEST(Change_command, ExcelDeAndJsonTables)
{
    Scratch_folder folder;
    // The input is semicolon-separated with CR LF and a decimal comma in 95,5. --patient-columns
    // maps its German headers onto the id, t1 and t2 that the output header shows.
    const auto patients = folder.Write("patients.csv", "VPNr;Basis;Wiederholung\r\nP1;95,5;88\r\n");
    const std::vector<std::string> common = {"change", "--control", Summary, "--decimal", "comma",
                                             "--patient-columns", "VPNr,Basis,Wiederholung"};
    auto excel_args = common;
    excel_args.insert(excel_args.end(), {"--csv-style", "excel-de", patients});
    const auto excel = Run_cli(excel_args);
    ASSERT_EQ(excel.status, 0) << excel.err;
    // The table starts with the UTF-8 byte order mark and uses semicolons.
    EXPECT_EQ(excel.out.rfind("\xEF\xBB\xBFid;t1;t2;slope;intercept;predicted;s;t;df;p;pct;pct_lo;pct_hi;pct_median;", 0),
              0u)
        << excel.out;
    // 0,7466666666666667 is the slope 0.8·14/15, written with a decimal comma.
    EXPECT_NE(excel.out.find("\r\nP1;95,5;88;0,7466666666666667"), std::string::npos) << excel.out;

    auto json_args = common;
    json_args.insert(json_args.end(), {"--format", "json", "--reliability", "0.9", patients});
    const auto json = Run_cli(json_args);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto table = nlohmann::json::parse(json.out);
    EXPECT_EQ(table.at("n"), 40);
    EXPECT_EQ(table.at("alternative"), "less");
    // --reliability 0.9 is echoed back as given, and df stays n − 2 = 38.
    EXPECT_EQ(table.at("reliability"), 0.9);
    const auto& row = table.at("patients").at(0);
    EXPECT_EQ(row.at("id"), "P1");
    EXPECT_EQ(row.at("t1"), 95.5);
    EXPECT_EQ(row.at("df"), 38);
    EXPECT_TRUE(row.at("error").is_null());
    EXPECT_TRUE(row.contains("rci_srb_sample_p"));
}

TEST(Change_command, ReportsOnePerRowAndTheSameTableOnAnyThreads)
{
    Scratch_folder folder;
    std::string patients = "id,t1,t2\n";
    // Patients p0 to p59 with t1 = 80+i and t2 = 70+i, except p7, whose retest is NA. Its row
    // fails, so both runs end with status 2.
    for (int i = 0; i < 60; ++i)
        patients.append("p").append(std::to_string(i)).append(",").append(std::to_string(80 + i)).append(",")
            .append(i == 7 ? std::string("NA") : std::to_string(70 + i)).append("\n");
    const auto file = folder.Write("patients.csv", patients);
    const auto one = Run_cli({"change", "--control", Summary, "--threads", "1", "--report", folder / "one.txt",
                              "--bayes", "--draws", "500", file});
    const auto two = Run_cli({"change", "--control", Summary, "--threads", "2", "--report", folder / "two.txt",
                              "--bayes", "--draws", "500", file});
    EXPECT_EQ(one.status, 2);
    // One thread and two threads must give byte-identical tables, messages and reports, so the
    // rows keep their input order.
    EXPECT_EQ(one.out, two.out);
    EXPECT_EQ(one.err, two.err);
    const std::string report = Read_bytes(folder / "one.txt");
    EXPECT_EQ(report, Read_bytes(folder / "two.txt"));
    // Windows-1252 and CR LF, as the desktop saves its reports.
    EXPECT_NE(report.find("\r\n Benutzer Notizen: Patient p0\r\n"), std::string::npos);
    EXPECT_NE(report.find("Ver\xE4nderung"), std::string::npos);
    // 63 dashes and an empty line close each report.
    EXPECT_NE(report.find(std::string(63, '-') + "\r\n\r\n"), std::string::npos);
    // The failing row still gets its own report, which reads NICHT BERECHNET instead of figures.
    EXPECT_NE(report.find(" Benutzer Notizen: Patient p7\r\n \r\n\r\n NICHT BERECHNET: "), std::string::npos);
    size_t reports = 0;
    // The search resumes one past each match, so each occurrence is counted once. 60 means one
    // report per row, p7's included.
    for (size_t at = report.find("Benutzer Notizen"); at != std::string::npos; at = report.find("Benutzer Notizen", at + 1))
        ++reports;
    EXPECT_EQ(reports, 60u);
}

} // namespace

namespace {

TEST(Change_command, ALongBayesianRowShowsItsDrawsOnATerminal)
{
    Scratch_folder folder;
    cli::Environment terminal;
    // This pretends standard error is a terminal, so the progress lines appear. Ten million draws
    // make the row long enough to show its "% drawn".
    terminal.show_progress = true;
    const auto run = Run_cli({"change", "--control", Summary, "--bayes", "--draws", "10000000",
                              folder.Write("patients.csv", "id,t1,t2\na,95,80\n")},
                             terminal);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("tests under way"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("% drawn"), std::string::npos) << run.err;
}

} // namespace
