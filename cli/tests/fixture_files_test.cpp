// Files as real programs write them (German Excel, R's write.csv, an SPSS
// export, Excel's "Unicode text" with and without its byte-order mark, a
// workbook saved by mistake) and the readings that used to go wrong
// silently: each row of the table is one file with its options, and the
// cells, the exit status and the message the user must get. The figures
// expected are closed forms (z = (score - mean) / SD) over the cells the
// user meant.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

using namespace cli_test;

namespace {

const std::string Fixtures = TALVERN_CLI_FIXTURES;
const std::string Worked = "--control=100,15,100,15,.5,20";

std::string F(const std::string& name) { return Fixtures + "/" + name; }

// One cell of the JSON table: the patient's id ("" for the control sample
// echoed in the opening), the column, and the value: a number (compared to
// 9 digits), "null", or a text (exact).
struct Expected_cell {
    std::string id, column, value;
};

struct File_case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::vector<Expected_cell> cells;
    std::vector<std::string> messages = {};  // parts of standard error
    std::vector<std::string> out_parts = {}; // parts of standard output (the CSV cases)
    std::string out_start = {};              // the opening bytes of standard output, exactly
};

const nlohmann::json* Patient(const nlohmann::json& table, const std::string& id)
{
    if (id.empty()) return &table.at("control");
    for (const auto& patient : table.at("patients"))
        if (patient.at("id") == id) return &patient;
    return nullptr;
}

void Expect_cell(const nlohmann::json& table, const Expected_cell& cell)
{
    SCOPED_TRACE(cell.id + " " + cell.column);
    const nlohmann::json* patient = Patient(table, cell.id);
    ASSERT_NE(patient, nullptr) << "no row " << cell.id;
    const nlohmann::json& value = patient->at(cell.column);
    if (cell.value == "null") {
        EXPECT_TRUE(value.is_null()) << value;
    } else if (value.is_number()) {
        const double expected = std::stod(cell.value);
        EXPECT_NEAR(value.get<double>(), expected, 1e-9 * std::max(1.0, std::abs(expected)));
    } else {
        EXPECT_EQ(value, cell.value);
    }
}

class Fixture_files : public testing::TestWithParam<File_case> {};

TEST_P(Fixture_files, ReadAsTheUserMeant)
{
    const File_case& c = GetParam();
    const auto run = Run_cli(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    for (const auto& message : c.messages) EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << "a raw escape character on standard error";
    for (const auto& part : c.out_parts) EXPECT_NE(run.out.find(part), std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(0, c.out_start.size()), c.out_start);
    if (c.cells.empty()) return;
    const auto table = nlohmann::json::parse(run.out);
    for (const auto& cell : c.cells) Expect_cell(table, cell);
}

const std::string Ambiguous_1250 = "x is ambiguous: \"1.250\" may be a decimal number or a whole number with a "
                                   "thousands separator; give --decimal point or --decimal comma";

INSTANTIATE_TEST_SUITE_P(
    Files, Fixture_files,
    testing::Values(
        // Controls: columns by name only, never the first numeric ones.
        File_case{"spss_controls_without_columns",
                  {"--controls", F("spss_controls.csv"), F("r_patients.csv")},
                  1,
                  {},
                  {"spss_controls.csv:1: no column \"x\"; the header has \"VPNr\", \"Alter\", \"Gedaechtnis\", "
                   "\"Benennen\"; give the two columns with --columns X,Y"}},
        File_case{"spss_controls_by_name",
                  {"--controls", F("spss_controls.csv"), "--columns", "Gedaechtnis,Benennen", "--format", "json",
                   F("r_patients.csv")},
                  2,
                  {{"A", "zX", "-2.427166323850997"},
                   {"A", "zY", "0.19869229593536716"},
                   {"B", "error", "x is missing (NA)"}},
                  {"r_patients.csv:3:3: x is missing (NA)"}},
        File_case{"missing_tokens_drop_control_rows",
                  {"--controls", F("spss_controls_missing.csv"), "--columns", "gedaechtnis,BENENNEN", "--format",
                   "json", F("r_patients.csv")},
                  2,
                  {{"A", "zX", "-2.3430984163512063"}, {"", "n", "4"}},
                  {"4 controls from the columns \"Gedaechtnis\" and \"Benennen\"; 3 rows dropped for a missing value"}},
        File_case{"a_text_in_a_control_column_stops",
                  {"--controls", F("controls_with_dash.csv"), F("r_patients.csv")},
                  1,
                  {},
                  {"controls_with_dash.csv:3:2: y is not a number: \"-\""}},
        File_case{"r_write_csv_with_row_names",
                  {"--controls", F("r_controls.csv"), "--format", "json", F("r_patients.csv")},
                  2,
                  {{"A", "zX", "-2.483567882538544"}, {"C", "error", "null"}}},
        // German Excel: semicolons, decimal commas, Windows-1252, CR LF,
        // empty trailing fields and a row of separators only.
        File_case{"german_excel",
                  {"--controls", F("excel_de_controls.csv"), "--columns", "Gedächtnis,Benennen", "--patient-columns",
                   "VPNr,Gedächtnis,Benennen", "--format", "json", F("excel_de_patients.csv")},
                  2,
                  {{"Müller", "zX", "-2.397015189393221"},
                   {"Möller", "error", "null"},
                   {"Huber", "error", "Gedächtnis is ambiguous: \"1.250\" may be a decimal number or a whole number "
                                      "with a thousands separator; give --decimal point or --decimal comma"}},
                  {"excel_de_patients.csv: not UTF-8; read as Windows-1252", "excel_de_patients.csv:5:2: Gedächtnis is ambiguous"}},
        File_case{"german_excel_with_decimal_comma",
                  {"--controls", F("excel_de_controls.csv"), "--columns", "Gedächtnis,Benennen", "--patient-columns",
                   "VPNr,Gedächtnis,Benennen", "--decimal", "comma", "--format", "json", F("excel_de_patients.csv")},
                  2,
                  {{"Müller", "zX", "-2.397015189393221"},
                   {"Huber", "error", "Gedächtnis is not a number: \"1.250\" (a point, but --decimal comma was given; "
                                      "write numbers without thousands separators)"}}},
        // Excel's error cells ("#NV" in German, "#N/A" in English) are
        // missing values: their rows are dropped, not the run stopped.
        File_case{"excel_error_cells_are_missing",
                  {"--controls", F("excel_de_error_cells.csv"), "--columns", "Gedächtnis,Benennen", "--format", "json",
                   F("r_patients.csv")},
                  2,
                  {{"", "n", "3"}, {"", "mX", "94.83333333333333"}, {"", "mY", "100.5"}},
                  {"3 controls from the columns \"Gedächtnis\" and \"Benennen\"; 2 rows dropped"}},
        // Column names match in any case beyond ASCII too.
        File_case{"column_names_in_any_case_beyond_ascii",
                  {"--controls", F("excel_de_controls.csv"), "--columns", "GEDÄCHTNIS,benennen", "--patient-columns",
                   "vpnr,GEDÄCHTNIS,BENENNEN", "--format", "json", F("excel_de_patients.csv")},
                  2,
                  {{"Müller", "zX", "-2.397015189393221"}}},
        File_case{"utf16_with_byte_order_mark",
                  {Worked, "--format", "json", F("utf16_patients.txt")},
                  0,
                  {{"Jürgen", "zX", "-2.6333333333333333"}, {"Şule", "zY", "-0.3333333333333333"}}},
        // The same file without its byte-order mark: every other byte is
        // NUL, and no reading of it as 8-bit text is safe; the message says
        // what it is and what to do.
        File_case{"utf16_without_byte_order_mark",
                  {Worked, F("utf16_without_mark.txt")},
                  1,
                  {},
                  {"utf16_without_mark.txt:1: this looks like UTF-16 text without a byte-order mark; save it as CSV "
                   "UTF-8"}},
        // A stray NUL byte in a text file: its line, not the first.
        File_case{"nul_byte_on_line_3",
                  {Worked, F("nul_on_line_3.csv")},
                  1,
                  {},
                  {"nul_on_line_3.csv:3: this is a binary file (it holds NUL bytes), not a CSV file"}},
        File_case{"workbook_instead_of_csv",
                  {Worked, F("workbook.xlsx")},
                  1,
                  {},
                  {"workbook.xlsx:1: this is a spreadsheet workbook, not a CSV file; save it as CSV"}},
        File_case{"cr_only_line_ends",
                  {Worked, "--format", "json", F("cr_only.csv")},
                  2,
                  {{"C", "zX", "-2"}},
                  {"cr_only.csv:3:2: x is empty"}},
        File_case{"excel_sep_line",
                  {Worked, "--format", "json", F("excel_sep_line.csv")},
                  2,
                  {{"A", "zX", "-2.6333333333333333"}, {"B", "error", "y is empty"}},
                  {"excel_sep_line.csv:4:3: y is empty"}},
        // After Excel's "sep=" line the header is line 2.
        File_case{"header_after_a_sep_line",
                  {Worked, "--patient-columns", "id,x,z", F("excel_sep_line.csv")},
                  1,
                  {},
                  {"excel_sep_line.csv:2: no column \"z\"; the header has \"id\", \"x\", \"y\""}},
        // Quotes that would move a field boundary stop the file at their
        // place, instead of merging patients into one id.
        File_case{"text_after_a_closing_quote",
                  {Worked, F("malformed_quote.csv")},
                  1,
                  {},
                  {"malformed_quote.csv:2:1: text after the closing quote of a quoted field; write the whole field "
                   "in quotes"}},
        File_case{"a_quote_left_open",
                  {Worked, F("quote_left_open.csv")},
                  1,
                  {},
                  {"quote_left_open.csv:3:2: the quote that opens this field is never closed"}},
        // A name two columns answer to is refused even for the optional id.
        File_case{"id_column_twice",
                  {Worked, F("id_column_twice.csv")},
                  1,
                  {},
                  {"id_column_twice.csv:1: the header names the column \"id\" twice, as field 1 \"id\" and field 4 "
                   "\"ID\"; rename one of them"}},
        // A row with another field count than the header is never read.
        File_case{"decimal_comma_in_a_comma_file",
                  {Worked, "--format", "json", F("comma_decimal_in_comma_file.csv")},
                  2,
                  {{"A", "zX", "null"}, {"B", "zX", "-2"}},
                  {"comma_decimal_in_comma_file.csv:2: the row has 4 fields, the header 3 (a decimal comma in a "
                   "comma-separated file?)"}},
        File_case{"short_row", {Worked, F("short_row.csv")}, 2, {}, {"short_row.csv:2: the row has 2 fields, the header 3"}},
        // The number grammar.
        File_case{"numbers_refused_and_read",
                  {Worked, "--format", "json", F("numbers_refused.csv")},
                  2,
                  {{"blank", "error", "x is not a number: \"6 0\" (a blank inside)"},
                   {"minus", "error", "x is not a number: \"-\""},
                   {"point", "error", "x is missing (.)"},
                   {"both", "error", "x is not a number: \"1.000,5\" (both a point and a comma; write it without "
                                     "thousands separators)"},
                   {"two_points", "error", "x is not a number: \"1.000.000\" (more than one decimal separator)"},
                   {"plus", "zX", "-2.6666666666666665"},
                   {"exponent", "zX", "-2.6666666666666665"}},
                  {"numbers_refused.csv:2:2: x is not a number: \"6 0\"", "numbers_refused.csv:4:2: x is missing (.)"}},
        File_case{"semicolon_file_without_decimal",
                  {Worked, "--format", "json", F("semicolon_ambiguous.csv")},
                  2,
                  {{"A", "error", Ambiguous_1250},
                   {"B", "error", "x is ambiguous: \"1,250\" may be a decimal number or a whole number with a "
                                  "thousands separator; give --decimal point or --decimal comma"},
                   {"C", "zX", "-2.6333333333333333"},
                   {"D", "zX", "-6.658333333333333"}}},
        File_case{"semicolon_file_with_decimal_point",
                  {Worked, "--decimal", "point", "--format", "json", F("semicolon_ambiguous.csv")},
                  2,
                  {{"A", "zX", "-6.583333333333333"},
                   {"B", "error", "x is not a number: \"1,250\" (a decimal comma; give --decimal comma if the file "
                                  "has decimal commas)"}}},
        // Higher scores worse: mirrored, so that a slow patient has a deficit.
        File_case{"higher_is_worse",
                  {"--control=500,100,5,2,.3,30", "--higher-is-worse", "x", "--patient-columns", "id,rt,errors",
                   "--format", "json", F("higher_is_worse_patients.csv")},
                  0,
                  {{"slow", "zX", "-3"}, {"fast", "zX", "2"}, {"slow", "zY", "-1"}, {"", "r", "-0.3"}}},
        // Raw control figures in full: six digits would make the mean 100000.
        File_case{"raw_controls_in_full_precision",
                  {"--controls", F("precise_controls.csv"), "--format", "json", F("precise_patient.csv")},
                  0,
                  {{"", "mX", "100000.45"}, {"P", "zX", "-1.8708286933768876"}}},
        File_case{"a_correlation_just_below_one",
                  {"--controls", F("correlated_controls.csv"), "--format", "json", F("correlated_patient.csv")},
                  0,
                  {{"", "r", "0.9999999998530771"}, {"P", "zY", "-0.16514406430813205"}}},
        // What the CSV table and standard error show of a cell.
        File_case{"formula_ids_get_an_apostrophe",
                  {Worked, F("formula_ids.csv")},
                  0,
                  {},
                  {},
                  {"\r\n'=1+1,", "\r\n'@SUM(A1),", "\r\n-5,", "\r\n'-A,"}},
        // German Excel's CSV: a UTF-8 byte-order mark, semicolons, decimal
        // commas and CR LF (the cells as in cr_only_line_ends).
        File_case{"excel_de_table",
                  {Worked, "--csv-style", "excel-de", F("cr_only.csv")},
                  2,
                  {},
                  {},
                  {"\r\nB;;;rsdt;", ";x is empty\r\nC;-2;-0,3333333333333333;rsdt;"},
                  "\xEF\xBB\xBFid;zX;zY;test;t;df;p_two_tailed;pct;pct_lo;pct_hi;tX;pX;pctX;pctX_lo;pctX_hi;tY;pY;"
                  "pctY;pctY_lo;pctY_hi;verdict;error\r\nA;-2,6666666666666665;0;rsdt;"},
        File_case{"control_characters_escaped",
                  {Worked, F("control_chars.csv")},
                  2,
                  {},
                  {"control_chars.csv:2:2: x is not a number: \"zz\\x1B[0m\""}}),
    [](const auto& info) { return info.param.name; });

TEST(Fixture_files, TheTableAndTheReportsSayWhichTasksWereMirrored)
{
    const auto run = Run_cli({"--control=500,100,5,2,.3,30", "--higher-is-worse", "x,y", "--patient-columns",
                              "id,rt,errors", "--format", "json", F("higher_is_worse_patients.csv")});
    EXPECT_EQ(nlohmann::json::parse(run.out).at("higher_is_worse"), "x,y");
    const auto csv = Run_cli({"--control=500,100,5,2,.3,30", "--higher-is-worse", "y", "--patient-columns",
                              "id,rt,errors", F("higher_is_worse_patients.csv")});
    EXPECT_NE(csv.out.find(",verdict,error,higher_is_worse\r\n"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find(",y\r\n"), std::string::npos) << csv.out;
    // Each report carries the note, in the reports' German and Windows-1252.
    const Scratch_folder folder;
    const auto reported = Run_cli({"--control=500,100,5,2,.3,30", "--higher-is-worse", "x", "--patient-columns",
                                   "id,rt,errors", "--report", folder / "reports.txt", F("higher_is_worse_patients.csv")});
    EXPECT_EQ(reported.status, 0) << reported.err;
    const std::string reports = Read_bytes(folder / "reports.txt");
    const std::string note = "Test X gespiegelt (h\xF6here Werte bedeuten schlechtere Leistung): Werte und Mittelwerte "
                             "mit umgekehrtem Vorzeichen\r\n";
    size_t at = 0;
    for (const char* id : {"slow", "fast"}) {
        at = reports.find(std::string(" Benutzer Notizen: Patient ") + id + "\r\n", at);
        ASSERT_NE(at, std::string::npos) << id << "\n" << reports;
        const size_t next = reports.find(" Benutzer Notizen: Patient ", at + 1);
        EXPECT_LT(reports.find(note, at), next) << id << "\n" << reports;
        ++at;
    }
}

} // namespace
