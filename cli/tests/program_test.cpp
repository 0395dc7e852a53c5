// The program's options, exit statuses and messages, the JSON table's shape,
// and the output files that appear only when a run succeeds.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "replacing_file.h"
#include "run_time_errors.h"

using namespace cli_test;

namespace {

// Six figures in the order the --control messages name them (mX,sX,mY,sY,r,n): both means 100,
// both standard deviations 15, r .5 and 20 controls, as the JSON control block echoes them back.
const std::string Worked = "100,15,100,15,.5,20";
// With Worked, A has zX = (60 - 100) / 15 = -2.67 and zY = 0, while B sits at both means, so its
// zX and zY are both 0.
const std::string Two_patients = "id,x,y\nA,60,100\nB,100,100\n";

// Messages are checked by a part only, so a case fixes just the words that matter to it.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Program, UsageErrorsExitWithOneAndWriteNothing)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", Two_patients);
    // Three rows whose r is not ±1, so the controls file can be read as a sample. Two rows would
    // fail on r, as a later test shows, so the cases that give this file fail on their options
    // alone.
    const std::string controls = folder.Write("c.csv", "a,b\n1,2\n2,3\n4,4\n");
    // Named but never created; a refused run must leave no file of this name.
    const std::string out = folder / "out.csv";
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string message; // a part of the message
    };
    // Number options take plain decimal digits only: hexadecimal, an exponent, a leading blank and
    // a minus sign are refused, as are values outside the stated ranges (draws 1 to 10000000, seed
    // 0 to 2^64 - 1). A path with "/./" or a hard link must still be seen as the patients file.
    const std::vector<Case> cases = {
        {"no control sample", {patients}, "--control, --controls or --norms"},
        {"both control samples", {"--control", Worked, "--controls", controls, patients}, "excludes"},
        {"no patients file", {"--control", Worked}, "patients"},
        {"unknown test", {"--control", Worked, "--test", "t", patients}, "--test"},
        {"unknown format", {"--control", Worked, "--format", "xml", patients}, "--format"},
        {"columns without controls", {"--control", Worked, "--columns", "a,b", patients}, "--columns"},
        {"five figures", {"--control", "100,15,100,15,.5", patients},
         "--control: six figures are needed (mX,sX,mY,sY,r,n), not 5"},
        {"one column name", {"--controls", controls, "--columns", "a", patients},
         "--columns: two column names are needed (X,Y)"},
        {"missing patients file", {"--control", Worked, folder / "none.csv"}, "none.csv: no such file"},
        {"missing controls file", {"--controls", folder / "none.csv", patients},
         "none.csv: no such file"},
        {"output folder missing", {"--control", Worked, "-o", folder / "no/out.csv", patients},
         "no/out.csv: no such folder"},
        {"report folder missing", {"--control", Worked, "-o", out, "--report", folder / "no/r.txt", patients},
         "no/r.txt: no such folder"},
        {"draws without extras", {"--control", Worked, "--draws", "1000", patients}, "--draws requires --extras"},
        {"seed without extras", {"--control", Worked, "--seed", "1", patients}, "--seed requires --extras"},
        {"prior without extras", {"--control", Worked, "--prior", "standard", patients}, "--prior requires --extras"},
        {"no draws", {"--control", Worked, "--extras", "--draws", "0", patients},
         "--draws: a whole number from 1 to 10000000 is needed, not \"0\""},
        {"too many draws", {"--control", Worked, "--extras", "--draws", "10000001", patients}, "--draws"},
        {"draws in hexadecimal", {"--control", Worked, "--extras", "--draws", "0x10", patients}, "--draws"},
        {"draws with an exponent", {"--control", Worked, "--extras", "--draws", "1e5", patients}, "--draws"},
        {"negative seed", {"--control", Worked, "--extras", "--seed=-1", patients}, "--seed"},
        {"seed beyond 64 bits", {"--control", Worked, "--extras", "--seed", "18446744073709551616", patients},
         "--seed: a whole number from 0 to 18446744073709551615 is needed"},
        {"seed with a blank", {"--control", Worked, "--extras", "--seed", " 5", patients}, "--seed"},
        {"unknown prior", {"--control", Worked, "--extras", "--prior", "flat", patients}, "--prior"},
        {"table replacing the patients file", {"--control", Worked, "-o", patients, patients},
         "-o: \"" + patients + "\" is the patients file; it would be replaced"},
        {"table replacing the controls file", {"--controls", controls, "-o", controls, patients},
         "is the controls file; it would be replaced"},
        {"report replacing the patients file by another name",
         {"--control", Worked, "--report", folder.path.string() + "/./p.csv", patients}, "is the patients file"},
        {"report and table in one file", {"--control", Worked, "-o", out, "--report", out, patients},
         "--report: the reports and the table would go to the same place"},
        {"report and table both on standard output", {"--control", Worked, "--report", "-", patients},
         "--report: the reports and the table would go to the same place"},
        {"table into a folder", {"--control", Worked, "-o", folder.path.string() + "/", patients},
         "/: a folder, not a file"},
        {"unknown option names only itself", {"--contol", Worked, patients}, "talvern-cli: unknown option --contol\n"},
        {"csv style of a json table", {"--control", Worked, "--format", "json", "--csv-style", "excel-de", patients},
         "--csv-style: applies to the CSV table only"},
        {"unknown direction", {"--control", Worked, "--higher-is-worse", "z", patients}, "--higher-is-worse"},
        {"unknown decimal mark", {"--control", Worked, "--decimal", "dot", patients}, "--decimal"},
        {"two patient columns", {"--control", Worked, "--patient-columns", "id,x", patients},
         "--patient-columns: three column names are needed (ID,X,Y)"},
        {"patients file is a folder", {"--control", Worked, folder.path.string()}, "a folder, not a file"},
    };
    // Each case must fail before anything is written. The run exits with failure, prints nothing
    // on standard output and leaves the folder with only its two input files.
    for (const auto& c : cases) {
        // All cases share one test, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        const auto run = Run_cli(c.args);
        EXPECT_EQ(run.status, cli::Exit_failure);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(run.out, "");
        // No table, report or temporary file may be left behind by a refused run.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"c.csv", "p.csv"}));
        // This matters most for the cases that aim -o or --report at the patients file itself.
        EXPECT_EQ(Read_bytes(patients), Two_patients);
    }
    // Through a hard link the table would still replace the patients file.
    const std::string second_name = folder / "second.csv";
    // The two names differ as text, so only a check on the file itself, not on its path, can catch
    // this case.
    fs::create_hard_link(patients, second_name);
    const auto run = Run_cli({"--control", Worked, "-o", second_name, patients});
    EXPECT_EQ(run.status, cli::Exit_failure);
    EXPECT_TRUE(Contains(run.err, "is the patients file; it would be replaced")) << run.err;
}

// A first word that names no file, has no extension or folder and is close
// to a subcommand is a mistyped subcommand; any other first word stays the
// patients file.
TEST(Program, AMistypedSubcommandIsNamedAsSuch)
{
    struct Case {
        std::string first;
        std::string message;
    };
    // Close matches include a change of case ("Power") and a prefix ("def"). A word with an
    // extension, or one near no subcommand, is read as a file name and reported missing.
    const std::vector<Case> cases = {
        {"deficits", "talvern-cli: unknown subcommand \"deficits\" (did you mean deficit?); the subcommands are "
                     "dissociation, deficit, power, base-rates, profile and change"},
        {"dissociaton", "unknown subcommand \"dissociaton\" (did you mean dissociation?)"},
        {"Power", "unknown subcommand \"Power\" (did you mean power?)"},
        {"def", "unknown subcommand \"def\" (did you mean deficit?)"},
        // File names as ever.
        {"deficits.csv", "deficits.csv: no such file"},
        {"no-such-patients", "no-such-patients: no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Worked keeps the control sample valid, so the first word is the only thing that can
        // fail.
        const auto run = Run_cli({c.first, "--control", Worked});
        EXPECT_EQ(run.status, cli::Exit_failure);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A file that exists is the patients file, whatever its name.
TEST(Program, AnExistingFileNamedLikeASubcommandIsThePatientsFile)
{
    Scratch_folder folder;
    folder.Write("deficits", Two_patients);
    // The file is named without a folder, so the run needs the scratch folder as its working
    // directory; the old one is set back right after the run.
    const auto old_folder = fs::current_path();
    fs::current_path(folder.path);
    const auto run = Run_cli({"deficits", "--control", Worked});
    fs::current_path(old_folder);
    EXPECT_EQ(run.status, cli::Exit_all_computed) << run.err;
    // CSV rows end in CR LF, so "\r\nA," shows that patient A got a row below the header.
    EXPECT_TRUE(Contains(run.out, "\r\nA,")) << run.out;
}

TEST(Program, VersionStandardInputAndNamedPipes)
{
    const auto version = Run_cli({"--version"});
    EXPECT_EQ(version.status, cli::Exit_all_computed);
    EXPECT_TRUE(version.out.starts_with("talvern-cli ")) << version.out;

    // The environment replaces standard input, and "-" as the patients file reads from it.
    std::istringstream input(Two_patients);
    cli::Environment env;
    env.standard_input = &input;
    const auto piped = Run_cli({"--control", Worked, "-"}, env);
    EXPECT_EQ(piped.status, cli::Exit_all_computed) << piped.err;
    // B lies at both means, so zX and zY are 0, and rsdt is the test used when --test is not
    // given.
    EXPECT_TRUE(Contains(piped.out, "\r\nB,0,0,rsdt,")) << piped.out;

    // A named pipe that no program writes to reads as an empty file at once.
    Scratch_folder folder;
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // No writer ever opens this pipe. The run must return rather than wait, or the test would hang
    // here.
    const auto empty = Run_cli({"--control", Worked, pipe});
    EXPECT_EQ(empty.status, cli::Exit_failure);
    // The location is file:line:column, here 1:1, and this message is all that standard error
    // holds.
    EXPECT_EQ(empty.err, pipe + ":1:1: empty file; a header row is required\n");
}

// A named pipe that a program writes to, in small pieces with pauses: each
// read waits for the next piece (the open's O_NONBLOCK is cleared again), and
// the table is the one the same bytes give from a regular file.
TEST(Program, ANamedPipeWithAWriterReadsAsTheSameFile)
{
    Scratch_folder folder;
    // 36 bytes: the header of 7, then rows of 9, 10 and 10 bytes.
    const std::string csv = "id,x,y\nA,60,100\nB,100,100\nC,85,92.5\n";
    // The reference table, made from a regular file with the same bytes.
    const auto from_file = Run_cli({"--control", Worked, folder.Write("p.csv", csv)});
    ASSERT_EQ(from_file.status, cli::Exit_all_computed) << from_file.err;

    const std::string pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The writer must hold the pipe open before the program opens it, or the
    // program rightly reads an empty file. A reader held here, which never
    // reads, lets the write end open at once instead of waiting for one.
    const int held_reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held_reader, 0);
    const int write_end = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(write_end, 0);
    // Five bytes every 10 ms, so the program meets an empty pipe between pieces and must wait
    // rather than take it for the end of the file.
    std::thread writer([&csv, write_end] {
        for (size_t at = 0; at < csv.size(); at += 5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // For the 36 bytes here, that is seven pieces of five and a last piece of one.
            const size_t size = std::min<size_t>(5, csv.size() - at);
            // A short write stops the loop, so the program sees the end early and the comparison
            // below fails.
            if (::write(write_end, csv.data() + at, size) != static_cast<ssize_t>(size)) break;
        }
        ::close(write_end);
    });
    // Runs while the writer thread is still sending; the join only follows once the run has
    // returned.
    const auto from_pipe = Run_cli({"--control", Worked, pipe});
    writer.join();
    ::close(held_reader);
    EXPECT_EQ(from_pipe.status, from_file.status) << from_pipe.err;
    EXPECT_EQ(from_pipe.err, "");
    // Same status, no message, and byte for byte the same table as from the regular file.
    EXPECT_EQ(from_pipe.out, from_file.out);
}

TEST(Program, EveryRowHasItsReportNamingThePatient)
{
    Scratch_folder folder;
    const std::string reports = folder / "r.txt";
    // B's x cell is empty, so B fails while A and C are computed, and the run exits with
    // Exit_rows_failed.
    const auto run = Run_cli({"--control", Worked, "--report", reports,
                              folder.Write("p.csv", "id,x,y\nA,60,100\nB,,100\nC,70,100\n")});
    EXPECT_EQ(run.status, cli::Exit_rows_failed);
    const std::string text = Read_bytes(reports);
    // Each search starts where the last one matched, so this checks the order A, B, C as well: one
    // report per row, the failed row included.
    size_t at = 0;
    for (const char* id : {"A", "B", "C"}) {
        at = text.find(std::string(" Benutzer Notizen: Patient ") + id + "\r\n", at);
        EXPECT_NE(at, std::string::npos) << id << "\n" << text;
    }
    // The failed row's report states the same reason as the table's error column.
    EXPECT_TRUE(Contains(text, " NICHT BERECHNET: x is empty\r\n")) << text;
}

TEST(Program, ABadControlSampleStopsTheRunWithItsReason)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", Two_patients);
    // An old table exists so the test can show that a failed run leaves it untouched.
    const std::string old_table = folder.Write("out.csv", "old table");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"100,0,100,15,.5,20", "--control:1:2: sX must be greater than 0, not 0\n"},
        {"100,15,100,15,1,20", "--control:1:5: r must lie strictly between -1 and 1, not 1\n"},
        {"100,15,100,15,.5,2.5", "--control:1:6: n must be a whole number greater than 2, not 2.5\n"},
        {"100,15,abc,15,.5,20", "--control:1:3: mY is not a number: \"abc\"\n"},
        {"100,15,,15,.5,20", "--control:1:3: mY is empty\n"},
        {"100,1 5,100,15,.5,20", "--control:1:2: sX is not a number: \"1 5\" (a blank inside)\n"},
    };
    for (const auto& [control, message] : cases) {
        SCOPED_TRACE(control);
        // The report path is given too, and no report file may appear.
        const auto run = Run_cli({"--control=" + control, "-o", old_table, "--report", folder / "r.txt", patients});
        EXPECT_EQ(run.status, cli::Exit_failure);
        EXPECT_TRUE(run.err.starts_with(message)) << run.err;
        EXPECT_EQ(Read_bytes(old_table), "old table");
        // Neither r.txt nor a temporary file beside out.csv may remain.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.csv", "p.csv"}));
    }
    // The calibrated prior needs four controls; so few fail every patient.
    const std::string three = folder.Write("three.csv", "x,y\n1,2\n2,3\n4,4\n");
    // The same shortfall from either source; the message starts with the source, --control or the
    // controls file's path.
    const std::vector<std::pair<std::string, std::string>> too_few = {{"--control=50,10,40,8,.3,3", "--control"},
                                                                      {"--controls=" + three, three}};
    for (const auto& [control, source] : too_few) {
        // The four-control check is tied to --extras with the calibrated prior, so both are given
        // here.
        const auto run = Run_cli({control, "--extras", "--prior", "calibrated", "-o", old_table, patients});
        EXPECT_EQ(run.status, cli::Exit_failure);
        EXPECT_TRUE(Contains(run.err, source + ": --extras with the calibrated prior: at least 4 controls are needed, "
                                               "not 3\n"))
            << run.err;
        EXPECT_EQ(Read_bytes(old_table), "old table");
        // three.csv is now an input file of the folder, and nothing else may appear.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.csv", "p.csv", "three.csv"}));
    }
    // Computed from raw scores: the file names the source. Two controls
    // always correlate perfectly.
    const std::string controls = folder.Write("c.csv", "x,y\n1,2\n2,3\n");
    // Without --columns the controls file is read from its x and y columns.
    const auto run = Run_cli({"--controls", controls, patients});
    EXPECT_EQ(run.status, cli::Exit_failure);
    // Figures computed from a file are located by the file name alone, with no line or column, and
    // marked as computed from the raw scores.
    EXPECT_TRUE(Contains(run.err, controls + ": r must lie strictly between -1 and 1, not 1 (computed from the raw scores)\n"))
        << run.err;
}

TEST(Program, FailedRowsGetTheirReasonAndTheRestIsComputed)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", "id,x,y\nA,60,100\nB,,100\nC,60,zz\nD,70,100\n");
    const auto run = Run_cli({"--control", Worked, patients});
    EXPECT_EQ(run.status, cli::Exit_rows_failed);
    // The messages come in row order, and the good rows A and D add nothing to standard error.
    EXPECT_EQ(run.err, patients + ":3:2: x is empty\n" + patients + ":4:3: y is not a number: \"zz\"\n");
    std::istringstream lines(run.out);
    std::vector<std::string> rows;
    // getline splits on LF only, so each row keeps its CR, hence the "\r" in the expectations.
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    // The header and four rows: a failed row still gets a row in the table.
    ASSERT_EQ(rows.size(), 5u);
    // (60 - 100) / 15 is -2.6666666666666665 in double precision, written in full, and zY = (100 -
    // 100) / 15 = 0.
    EXPECT_TRUE(rows[1].starts_with("A,-2.6666666666666665,0,rsdt,"));
    // A failed row keeps its id and the test; every figure is empty and the reason is in the last
    // column.
    EXPECT_EQ(rows[2], "B,,,rsdt,,,,,,,,,,,,,,,,,,x is empty\r");
    // (70 - 100) / 15 = -2, again with zY 0.
    EXPECT_TRUE(rows[4].starts_with("D,-2,0,rsdt,"));
    // D's verdict is "none" and its error column is empty.
    EXPECT_TRUE(rows[4].ends_with(",none,\r"));
}

TEST(Program, HeaderOnlyIsAnEmptyTable)
{
    Scratch_folder folder;
    // A header ending in CR LF and no data rows.
    const auto run = Run_cli({"--control", Worked, folder.Write("p.csv", "id,x,y\r\n")});
    EXPECT_EQ(run.status, cli::Exit_all_computed);
    // The header is written even with no rows, ending in CR LF.
    EXPECT_EQ(run.out, "id,zX,zY,test,t,df,p_two_tailed,pct,pct_lo,pct_hi,tX,pX,pctX,pctX_lo,pctX_hi,tY,pY,pctY,"
                       "pctY_lo,pctY_hi,verdict,error\r\n");
    const auto json = Run_cli({"--control", Worked, "--format", "json", folder / "p.csv"});
    // The JSON form keeps the patients key, with an empty array.
    EXPECT_EQ(nlohmann::json::parse(json.out).at("patients"), nlohmann::json::array());
}

TEST(Program, JsonShape)
{
    Scratch_folder folder;
    // The first id must stay the text "007", not the number 7. The second id is quoted because it
    // holds a comma, and its x is not a number.
    const std::string patients = folder.Write("p.csv", "id,x,y\n007,60,100\n\"Mü, B.\",x,100\n");
    const auto run = Run_cli({"--control=100,15,100,15,.5,20", "--format", "json", "--test", "udt", patients});
    EXPECT_EQ(run.status, cli::Exit_rows_failed);
    // ordered_json keeps the members in document order, so the order of the keys can be compared.
    const auto table = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : table.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"control", "test", "patients"}));
    EXPECT_EQ(table["control"], nlohmann::ordered_json::parse(
                                    R"({"mX": 100, "sX": 15, "mY": 100, "sY": 15, "r": 0.5, "n": 20})"));
    // n is written as an integer, not as 20.0.
    EXPECT_TRUE(table["control"]["n"].is_number_integer());
    EXPECT_EQ(table["test"], "udt");
    ASSERT_EQ(table["patients"].size(), 2u);
    const std::vector<std::string> columns = {
        "id", "zX", "zY", "test", "t", "df", "p_two_tailed", "pct", "pct_lo", "pct_hi", "tX", "pX", "pctX",
        "pctX_lo", "pctX_hi", "tY", "pY", "pctY", "pctY_lo", "pctY_hi", "verdict", "error"};
    for (const auto& patient : table["patients"]) {
        std::vector<std::string> members;
        for (const auto& [key, value] : patient.items()) members.push_back(key);
        // Every patient, failed or not, carries all columns, in the order of the CSV header.
        EXPECT_EQ(members, columns);
        EXPECT_TRUE(patient["id"].is_string());
        EXPECT_EQ(patient["test"], "udt");
    }
    const auto& good = table["patients"][0];
    EXPECT_EQ(good["id"], "007");
    // df is written as an integer.
    EXPECT_TRUE(good["df"].is_number_integer());
    EXPECT_TRUE(good["pct_lo"].is_number());
    EXPECT_EQ(good["verdict"], "classical");
    // A computed row has a null error rather than an empty string.
    EXPECT_TRUE(good["error"].is_null());
    const auto& bad = table["patients"][1];
    EXPECT_EQ(bad["id"], "Mü, B.");
    // In a failed row the figures and the verdict are null and the reason is a string.
    EXPECT_TRUE(bad["zX"].is_null());
    EXPECT_TRUE(bad["verdict"].is_null());
    EXPECT_TRUE(bad["error"].is_string());
}

TEST(Program, RsdtHasNoDifferenceLimits)
{
    Scratch_folder folder;
    const auto run = Run_cli({"--control", Worked, "--format", "json", folder.Write("p.csv", Two_patients)});
    // The parsed document must outlive the loop: a range taken from a
    // temporary's member dies before the first pass.
    const auto document = nlohmann::json::parse(run.out);
    for (const auto& patient : document["patients"]) {
        // Under rsdt the limits of the difference are null for every patient, while the limits for
        // each task, such as pctX_lo, are numbers.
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
    // The same run, once to standard output and once to a file.
    const auto to_stdout = Run_cli({"--control", Worked, "--format", "json", patients});
    const auto to_file = Run_cli({"--control", Worked, "--format", "json", "-o", table, patients});
    EXPECT_EQ(to_file.status, cli::Exit_all_computed);
    EXPECT_EQ(to_file.out, "");
    // The file must hold exactly the bytes that standard output got, and the run to the file
    // prints nothing.
    EXPECT_EQ(Read_bytes(table), to_stdout.out);
    // The old file is replaced under its own name, and no temporary file remains.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.json", "p.csv"}));
}

TEST(Replacing_file, TheDestinationChangesOnlyOnCommit)
{
    Scratch_folder folder;
    const std::string path = folder.Write("table.csv", "old");
    {
        // The writes go to a temporary file beside the destination, as the count of two names
        // shows.
        platform::Replacing_file file(path);
        file.Write("new ");
        file.Write(std::string(100000, 'x')); // beyond the buffer
        // Even after more than a buffer's worth of bytes, the destination still holds the old
        // content.
        EXPECT_EQ(Read_bytes(path), "old");
        EXPECT_EQ(folder.Names().size(), 2u); // the temporary file beside it
    }
    // Leaving the scope without Commit removes the temporary file and keeps the old content.
    EXPECT_EQ(Read_bytes(path), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"table.csv"});
    {
        platform::Replacing_file file(path);
        file.Write("new ");
        file.Write(std::string(100000, 'x'));
        file.Write("end");
        // Only Commit puts the written bytes in place of the destination, all of them at once.
        file.Commit();
    }
    EXPECT_EQ(Read_bytes(path), "new " + std::string(100000, 'x') + "end");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"table.csv"});
}

TEST(Replacing_file, AFolderThatDoesNotExistIsAFileError)
{
    Scratch_folder folder;
    try {
        // The missing folder must make the constructor throw, not defer the error to Write or
        // Commit.
        platform::Replacing_file file(folder / "none/table.csv");
        ADD_FAILURE() << "created";
    } catch (const platform::EInOutError& e) {
        // The error keeps the system's error code, here ENOENT.
        EXPECT_EQ(e.Error_code, ENOENT);
    }
}

} // namespace

namespace {

// The 27 extra columns, in the order they stand between verdict and error in both the CSV and the
// JSON table.
const std::vector<std::string> Extras_columns = {
    "zccX",        "zccX_lo",     "zccX_hi",     "zccY",        "zccY_lo",     "zccY_hi",  "btd_pX",
    "btd_pctX",    "btd_pctX_lo", "btd_pctX_hi", "btd_zccX_lo", "btd_zccX_hi", "btd_pY",   "btd_pctY",
    "btd_pctY_lo", "btd_pctY_hi", "btd_zccY_lo", "btd_zccY_hi", "zdcc",        "zdcc_lo",  "zdcc_hi",
    "bsdt_p",      "bsdt_pct",    "bsdt_pct_lo", "bsdt_pct_hi", "draws",       "seed"};

std::vector<std::string> Keys(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(Extras, ColumnsStandBeforeError)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", "id,x,y\nA,60,100\nB,x,100\n");
    const auto csv = Run_cli({"--control", Worked, "--extras", "--draws", "100", patients});
    // 21 columns up to verdict, plus the 27 extras and error, give 49 fields. A failed row
    // therefore needs 45 commas after its test column: 44 empty fields from t to seed and one
    // before error.
    std::string header = "id,zX,zY,test,t,df,p_two_tailed,pct,pct_lo,pct_hi,tX,pX,pctX,pctX_lo,pctX_hi,tY,pY,pctY,"
                         "pctY_lo,pctY_hi,verdict";
    for (const auto& column : Extras_columns) header += "," + column;
    EXPECT_TRUE(csv.out.starts_with(header + ",error\r\n")) << csv.out;
    // A failed row is empty from zX to seed.
    EXPECT_TRUE(Contains(csv.out, "\r\nB,,,rsdt" + std::string(45, ',') + "\"x is not a number")) << csv.out;

    const auto json = Run_cli({"--control", Worked, "--format", "json", "--extras", "--draws", "100", "--seed",
                               "5", "--prior", "calibrated", patients});
    const auto table = nlohmann::ordered_json::parse(json.out);
    // The run's settings stand between test and patients, in the order given here.
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"control", "test", "draws", "seed", "prior", "patients"}));
    EXPECT_EQ(table["draws"], 100);
    EXPECT_EQ(table["seed"], 5);
    EXPECT_EQ(table["prior"], "calibrated");
    const auto members = Keys(table["patients"][0]);
    // The 27 members just before the last one, error.
    EXPECT_EQ(std::vector<std::string>(members.end() - 28, members.end() - 1), Extras_columns);
    EXPECT_EQ(members.back(), "error");
    EXPECT_TRUE(table["patients"][0]["draws"].is_number_integer());
    // The failed row has the same members, in the same order.
    EXPECT_EQ(Keys(table["patients"][1]), members);
}

TEST(Extras, TheSeedDecidesTheDraws)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", Two_patients);
    const auto run = [&](const std::string& seed) {
        return nlohmann::json::parse(Run_cli({"--control", Worked, "--format", "json", "--extras", "--draws", "500",
                                              "--seed", seed, patients})
                                         .out)["patients"][0];
    };
    // first and again share seed 7; other uses seed 8.
    const auto first = run("7"), again = run("7"), other = run("8");
    EXPECT_EQ(first, again);
    for (const char* column : {"btd_pX", "btd_pctY_lo", "btd_zccX_hi", "zdcc_lo", "bsdt_p", "bsdt_pct_hi"})
        EXPECT_NE(first[column], other[column]) << column;
    // Neither the frequentist figures nor the effect sizes are drawn.
    for (const char* column : {"pctX", "zccX", "zccX_lo", "zdcc"}) EXPECT_EQ(first[column], other[column]) << column;
}

TEST(Extras, ASeedBeyondTheDoublesDigitsIsWrittenExactly)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", Two_patients);
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold; the second seed is the
    // largest that --seed accepts.
    for (const std::uint64_t seed : {std::uint64_t{9007199254740993}, std::numeric_limits<std::uint64_t>::max()}) {
        const std::string text = std::to_string(seed);
        const auto csv = Run_cli({"--control", Worked, "--extras", "--draws", "10", "--seed", text, patients});
        // The row ends with draws 10, the seed in full digits and an empty error.
        EXPECT_TRUE(Contains(csv.out, ",10," + text + ",\r\n")) << csv.out;
        const auto json = nlohmann::json::parse(
            Run_cli({"--control", Worked, "--format", "json", "--extras", "--draws", "10", "--seed", text, patients})
                .out);
        // get<std::uint64_t> compares exactly, so the JSON must write the integer itself rather
        // than a rounded double.
        EXPECT_EQ(json["seed"].get<std::uint64_t>(), seed);
        EXPECT_EQ(json["patients"][1]["seed"].get<std::uint64_t>(), seed);
    }
}

TEST(Extras, TriesRunningOutAreNotedWithTheRowAndTheDrawsKept)
{
    Scratch_folder folder;
    // A correlation this close to 1 keeps about one draw in a thousand.
    const std::string patients = folder.Write("p.csv", "x,y\n100,100\n60,100\n");
    const auto run = Run_cli({"--control", "100,15,100,15,.9999999,1000", "--format", "json", "--extras", "--prior",
                              "calibrated", "--draws", "20", patients});
    // Running out of tries is noted, but the row still counts as computed.
    EXPECT_EQ(run.status, cli::Exit_all_computed);
    const auto rows = nlohmann::json::parse(run.out)["patients"];
    std::string expected;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int kept = rows[i]["draws"].get<int>();
        // Each row keeps fewer draws than the 20 asked for.
        EXPECT_LT(kept, 20);
        expected += patients + ":" + std::to_string(i + 2) + ":1: the calibrated prior kept only " +
                    std::to_string(kept) + " of 20 draws in 2000 tries; the Bayesian difference test rests on the "
                    "draws kept\n";
    }
    EXPECT_EQ(run.err, expected);
}

TEST(Extras, TheReportsCarryTheExtrasBlock)
{
    Scratch_folder folder;
    const std::string patients = folder.Write("p.csv", Two_patients);
    const std::string reports = folder / "r.txt";
    const auto run =
        Run_cli({"--control", Worked, "--extras", "--draws", "50", "--seed", "42", "--report", reports, patients});
    EXPECT_EQ(run.status, cli::Exit_all_computed);
    const std::string text = Read_bytes(reports);
    // Windows-1252: \xC4 is the A with umlaut.
    size_t blocks = 0;
    // The search restarts one byte past each match, so every block is counted once.
    for (size_t at = 0; (at = text.find("EFFEKTST\xC4RKEN UND BAYES-VERFAHREN", at)) != std::string::npos; ++at) ++blocks;
    // One block for each of the two patients.
    EXPECT_EQ(blocks, 2u);
    // The block states the draws and the seed that the run used.
    EXPECT_TRUE(Contains(text, "Bayes-Verfahren mit 50 Ziehungen, Startwert 42.\r\n")) << text;
}

} // namespace
