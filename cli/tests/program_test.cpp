// The program's options, exit statuses and messages, the JSON table's shape,
// and the output files that appear only when a run succeeds.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "replacing_file.h"
#include "run_time_errors.h"

using namespace cli_test;

namespace {

const std::string Worked = "100,15,100,15,.5,20";
const std::string Two_patients = "id,x,y\nA,60,100\nB,100,100\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Program, UsageErrorsExitWithOneAndWriteNothing)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", Two_patients);
    const std::string controls = folder.Write("c.csv", "a,b\n1,2\n2,3\n4,4\n");
    const std::string out = folder / "out.csv";
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string message; // a part of the message
    };
    const std::vector<Case> cases = {
        {"no control sample", {patients}, "--control or --controls"},
        {"both control samples", {"--control", Worked, "--controls", controls, patients}, "excludes"},
        {"no patients file", {"--control", Worked}, "patients"},
        {"unknown test", {"--control", Worked, "--test", "t", patients}, "--test"},
        {"unknown format", {"--control", Worked, "--format", "xml", patients}, "--format"},
        {"columns without controls", {"--control", Worked, "--columns", "a,b", patients}, "--columns"},
        {"five figures", {"--control", "100,15,100,15,.5", patients},
         "--control: six figures are needed (mX,sX,mY,sY,r,n), not 5"},
        {"one column name", {"--controls", controls, "--columns", "a", patients},
         "--columns: two column names are needed (X,Y)"},
        {"missing patients file", {"--control", Worked, folder / "none.csv"}, "none.csv: No such file or directory"},
        {"missing controls file", {"--controls", folder / "none.csv", patients},
         "none.csv: No such file or directory"},
        {"output folder missing", {"--control", Worked, "-o", folder / "no/out.csv", patients},
         "no/out.csv: I/O error 2"},
        {"report folder missing", {"--control", Worked, "-o", out, "--report", folder / "no/r.txt", patients},
         "no/r.txt: I/O error 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Run_cli(c.args);
        EXPECT_EQ(run.status, cli::Exit_failure);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"c.csv", "p.csv"}));
    }
}

TEST(Program, ABadControlSampleStopsTheRunWithItsReason)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", Two_patients);
    const std::string old_table = folder.Write("out.csv", "old table");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"100,0,100,15,.5,20",
         "--control:1:2: EINGABE FEHLER (  Standardabweichung der normativen Gruppe im Test X:  0.000  )"},
        {"100,15,100,15,1,20", "--control:1:5: EINGABE FEHLER (  Korrelation zwischen Test X und Y der normativen"},
        {"100,15,100,15,.5,2.5", "--control:1:6: EINGABE FEHLER (  Stichprobenumfang der normativen Gruppe:  2.500  )"},
        {"100,15,abc,15,.5,20", "--control:1:3: EINGABE FEHLER (  Durchschnitt der normativen Gruppe im Test Y:  abc  )"},
        {"100,15,,15,.5,20", "--control:1:3: EINGABE FEHLER (  Durchschnitt der normativen Gruppe im Test Y:  ) Es "
                             "wurden keine Daten in diesem Feld eingegeben."},
    };
    for (const auto& [control, message] : cases) {
        SCOPED_TRACE(control);
        const auto run = Run_cli({"--control=" + control, "-o", old_table, "--report", folder / "r.txt", patients});
        EXPECT_EQ(run.status, cli::Exit_failure);
        EXPECT_TRUE(run.err.starts_with(message)) << run.err;
        EXPECT_EQ(Read_bytes(old_table), "old table");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.csv", "p.csv"}));
    }
    // Computed from raw scores: the file names the source. Two controls
    // always correlate perfectly.
    const std::string controls = folder.Write("c.csv", "a,b\n1,2\n2,3\n");
    const auto run = Run_cli({"--controls", controls, patients});
    EXPECT_EQ(run.status, cli::Exit_failure);
    EXPECT_TRUE(Contains(run.err, controls + ": EINGABE FEHLER (  Korrelation zwischen Test X und Y der normativen Gruppe:  1.000  )"))
        << run.err;
}

TEST(Program, FailedRowsGetTheirReasonAndTheRestIsComputed)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", "id,x,y\nA,60,100\nB,,100\nC,60,zz\nD,70,100\n");
    const auto run = Run_cli({"--control", Worked, patients});
    EXPECT_EQ(run.status, cli::Exit_rows_failed);
    EXPECT_EQ(run.err, patients + ":3:2: EINGABE FEHLER (  Testergebnis der Person im Test X:  ) Es wurden keine "
                                  "Daten in diesem Feld eingegeben.\n" +
                           patients + ":4:3: EINGABE FEHLER (  Testergebnis der Person im Test Y:  zz  ) Bitte "
                                      "geben Sie nur numerische Daten ein.\n");
    std::istringstream lines(run.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[1].starts_with("A,-2.6666666666666665,0,rsdt,"));
    EXPECT_EQ(rows[2], "B,,,rsdt,,,,,,,,,,,,,,,,,,EINGABE FEHLER (  Testergebnis der Person im Test X:  ) Es wurden "
                       "keine Daten in diesem Feld eingegeben.\r");
    EXPECT_TRUE(rows[4].starts_with("D,-2,0,rsdt,"));
    EXPECT_TRUE(rows[4].ends_with(",none,\r"));
}

TEST(Program, HeaderOnlyIsAnEmptyTable)
{
    Scratch_folder folder;
    const auto run = Run_cli({"--control", Worked, folder.Write("p.csv", "id,x,y\r\n")});
    EXPECT_EQ(run.status, cli::Exit_all_computed);
    EXPECT_EQ(run.out, "id,zX,zY,test,t,df,p_two_tailed,pct,pct_lo,pct_hi,tX,pX,pctX,pctX_lo,pctX_hi,tY,pY,pctY,"
                       "pctY_lo,pctY_hi,verdict,error\r\n");
    const auto json = Run_cli({"--control", Worked, "--format", "json", folder / "p.csv"});
    EXPECT_EQ(nlohmann::json::parse(json.out).at("patients"), nlohmann::json::array());
}

TEST(Program, JsonShape)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", "id,x,y\n007,60,100\n\"Mü, B.\",x,100\n");
    const auto run = Run_cli({"--control=100,15,100,15,.5,20", "--format", "json", "--test", "udt", patients});
    EXPECT_EQ(run.status, cli::Exit_rows_failed);
    const auto table = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : table.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"control", "test", "patients"}));
    EXPECT_EQ(table["control"], nlohmann::ordered_json::parse(
                                    R"({"mX": 100, "sX": 15, "mY": 100, "sY": 15, "r": 0.5, "n": 20})"));
    EXPECT_TRUE(table["control"]["n"].is_number_integer());
    EXPECT_EQ(table["test"], "udt");
    ASSERT_EQ(table["patients"].size(), 2u);
    const std::vector<std::string> columns = {
        "id", "zX", "zY", "test", "t", "df", "p_two_tailed", "pct", "pct_lo", "pct_hi", "tX", "pX", "pctX",
        "pctX_lo", "pctX_hi", "tY", "pY", "pctY", "pctY_lo", "pctY_hi", "verdict", "error"};
    for (const auto& patient : table["patients"]) {
        std::vector<std::string> members;
        for (const auto& [key, value] : patient.items()) members.push_back(key);
        EXPECT_EQ(members, columns);
        EXPECT_TRUE(patient["id"].is_string());
        EXPECT_EQ(patient["test"], "udt");
    }
    const auto& good = table["patients"][0];
    EXPECT_EQ(good["id"], "007");
    EXPECT_TRUE(good["df"].is_number_integer());
    EXPECT_TRUE(good["pct_lo"].is_number());
    EXPECT_EQ(good["verdict"], "classical");
    EXPECT_TRUE(good["error"].is_null());
    const auto& bad = table["patients"][1];
    EXPECT_EQ(bad["id"], "Mü, B.");
    EXPECT_TRUE(bad["zX"].is_null());
    EXPECT_TRUE(bad["verdict"].is_null());
    EXPECT_TRUE(bad["error"].is_string());
}

TEST(Program, RsdtHasNoDifferenceLimits)
{
    Scratch_folder folder;
    const auto run = Run_cli({"--control", Worked, "--format", "json", folder.Write("p.csv", Two_patients)});
    for (const auto& patient : nlohmann::json::parse(run.out)["patients"]) {
        EXPECT_TRUE(patient["pct_lo"].is_null());
        EXPECT_TRUE(patient["pct_hi"].is_null());
        EXPECT_TRUE(patient["pctX_lo"].is_number());
    }
}

TEST(Program, OutputFileReplacesTheOldOneWhenTheRunSucceeds)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", Two_patients);
    const std::string table = folder.Write("out.json", "old");
    const auto to_stdout = Run_cli({"--control", Worked, "--format", "json", patients});
    const auto to_file = Run_cli({"--control", Worked, "--format", "json", "-o", table, patients});
    EXPECT_EQ(to_file.status, cli::Exit_all_computed);
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(Read_bytes(table), to_stdout.out);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.json", "p.csv"}));
}

TEST(Replacing_file, TheDestinationChangesOnlyOnCommit)
{
    Scratch_folder folder;
    const std::string path = folder.Write("table.csv", "old");
    {
        platform::Replacing_file file(path);
        file.Write("new ");
        file.Write(std::string(100000, 'x')); // beyond the buffer
        EXPECT_EQ(Read_bytes(path), "old");
        EXPECT_EQ(folder.Names().size(), 2u); // the temporary file beside it
    }
    EXPECT_EQ(Read_bytes(path), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"table.csv"});
    {
        platform::Replacing_file file(path);
        file.Write("new ");
        file.Write(std::string(100000, 'x'));
        file.Write("end");
        file.Commit();
    }
    EXPECT_EQ(Read_bytes(path), "new " + std::string(100000, 'x') + "end");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"table.csv"});
}

TEST(Replacing_file, AFolderThatDoesNotExistIsAFileError)
{
    Scratch_folder folder;
    try {
        platform::Replacing_file file(folder / "none/table.csv");
        ADD_FAILURE() << "created";
    } catch (const platform::EInOutError& e) {
        EXPECT_EQ(e.Error_code, ENOENT);
    }
}

} // namespace
