// The CSV files spreadsheets write: the separator from the header, quoted
// fields, a byte-order mark, Windows line ends, decimal commas where the
// separator allows them, blank lines; and the patients file's header rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli_fixture.h"
#include "csv_reader.h"

using namespace cli_test;
using namespace std::string_literals;

namespace {

struct Dialect_case {
    std::string name;
    std::string file;
    char separator;
    std::vector<std::vector<std::string>> rows; // header included
};

class Csv_dialects : public testing::TestWithParam<Dialect_case> {};

TEST_P(Csv_dialects, RowsAndFields)
{
    const auto& c = GetParam();
    std::istringstream in(c.file);
    series::Csv_reader reader(in);
    std::vector<std::vector<std::string>> rows;
    series::Csv_row row;
    while (reader.Next_row(row)) {
        rows.emplace_back();
        for (const auto& field : row) rows.back().push_back(field.text);
    }
    EXPECT_EQ(reader.Separator(), c.separator);
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Csv_dialects,
    testing::Values(
        Dialect_case{"comma", "id,x,y\na,1.5,2\nb,3,4\n", ',', {{"id", "x", "y"}, {"a", "1.5", "2"}, {"b", "3", "4"}}},
        Dialect_case{"semicolon", "id;x;y\na;1,5;2\n", ';', {{"id", "x", "y"}, {"a", "1,5", "2"}}},
        Dialect_case{"tab", "id\tx\ty\na b\t1\t2\n", '\t', {{"id", "x", "y"}, {"a b", "1", "2"}}},
        Dialect_case{"quoted", "id,x,y\n\"Meier, A.\",1,2\n\"say \"\"hi\"\"\",3,4\n\"two\nlines\",5,6\n", ',',
                     {{"id", "x", "y"}, {"Meier, A.", "1", "2"}, {"say \"hi\"", "3", "4"}, {"two\nlines", "5", "6"}}},
        Dialect_case{"byte_order_mark", "\xEF\xBB\xBFid,x,y\na,1,2\n", ',', {{"id", "x", "y"}, {"a", "1", "2"}}},
        Dialect_case{"crlf_and_blank_lines", "x,y\r\n\r\n1,2\r\n\r\n3,4", ',', {{"x", "y"}, {"1", "2"}, {"3", "4"}}},
        Dialect_case{"blanks_around_fields", "x , y\n 1 , 2 \n", ',', {{"x", "y"}, {"1", "2"}}},
        Dialect_case{"semicolon_with_quoted_comma_in_header", "\"a,b\";x;y\n1;2;3\n", ';',
                     {{"a,b", "x", "y"}, {"1", "2", "3"}}},
        // A quote inside an unquoted field moves no boundary: it is text.
        Dialect_case{"quote_inside_an_unquoted_field", "id,x,y\nO\"Brien,1,2\n", ',',
                     {{"id", "x", "y"}, {"O\"Brien", "1", "2"}}},
        Dialect_case{"blanks_around_a_quoted_field", "x;y\n \"a;b\"  ;1\n", ';', {{"x", "y"}, {"a;b", "1"}}},
        Dialect_case{"empty", "", ',', {}}),
    [](const auto& info) { return info.param.name; });

TEST(Csv_reader, FieldsKnowTheirLine)
{
    std::istringstream in("x,y\n\n1,\"a\nb\"\n3,4\n");
    series::Csv_reader reader(in);
    series::Csv_row row;
    std::vector<long> lines;
    while (reader.Next_row(row))
        for (const auto& field : row) lines.push_back(field.line);
    EXPECT_EQ(lines, (std::vector<long>{1, 1, 3, 4, 5, 5}));
}

TEST(Csv_reader, ALongFileStreamsAcrossBlocks)
{
    // More than one read block, with a quoted field across every boundary
    // somewhere.
    std::string file = "id,x,y\n";
    for (int i = 0; i < 20000; ++i) file += "\"p," + std::to_string(i) + "\"," + std::to_string(i) + ",2\n";
    std::istringstream in(file);
    series::Csv_reader reader(in);
    series::Csv_row row;
    ASSERT_TRUE(reader.Next_row(row));
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(reader.Next_row(row));
        ASSERT_EQ(row.size(), 3u);
        ASSERT_EQ(row[0].text, "p," + std::to_string(i));
        ASSERT_EQ(row[1].line, i + 2);
    }
    EXPECT_FALSE(reader.Next_row(row));
    EXPECT_EQ(reader.Bytes_read(), file.size());
}

// Bytes that are no text are reported at the line that holds them, in the
// first read block or a later one, whatever the line ends.
struct Fault_case {
    std::string name;
    std::string file;
    std::string message; // series::Input_error's, the file named "f.csv"
};

class Encoding_faults : public testing::TestWithParam<Fault_case> {};

TEST_P(Encoding_faults, NameTheLineOfTheFault)
{
    const auto& c = GetParam();
    std::istringstream in(c.file);
    series::Csv_reader reader(in, "f.csv");
    series::Csv_row row;
    try {
        while (reader.Next_row(row)) {}
        ADD_FAILURE() << "read without an error";
    } catch (const series::Input_error& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

const std::string Binary = "this is a binary file (it holds NUL bytes), not a CSV file";
const std::string Lone_surrogate = "invalid UTF-16 (a lone surrogate)";

// ASCII text as UTF-16 LE with its byte-order mark.
std::string Utf16(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) bytes += {c, '\0'};
    return bytes;
}

// Rows "p<i>,<i>,2" for i in [0, count), each on its line.
std::string Rows(int count, const std::string& line_end)
{
    std::string rows;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        rows.append("p").append(number).append(",").append(number).append(",2").append(line_end);
    }
    return rows;
}

// A CR LF whose CR is the last byte of the first read block (64 KiB) and
// whose LF is the first of the next: one line end, not two. The NUL is on
// line 1 + 1000 + 1 + 2.
std::string Crlf_across_blocks()
{
    std::string file = "id,x,y\r\n" + Rows(1000, "\r\n");
    file += "pad," + std::string(65535 - file.size() - 6, '1') + ",2\r\n";
    return file + "q,3,4\r\nr,\0,5\r\n"s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Encoding_faults,
    testing::Values(
        Fault_case{"nul_on_line_3", "id,x,y\na,1,2\nb,\0,3\nc,4,5\n"s, "f.csv:3: " + Binary},
        Fault_case{"nul_first", "\0id,x,y\n"s, "f.csv:1: " + Binary},
        Fault_case{"nul_with_cr_lf", "id,x,y\r\na,1,2\r\n\r\nb,\0,3\r\n"s, "f.csv:4: " + Binary},
        Fault_case{"nul_with_cr_only", "id,x,y\ra,1,2\r\rb,\0,3\r"s, "f.csv:4: " + Binary},
        Fault_case{"nul_after_a_sep_line", "sep=;\nid;x;y\na;\0;1\n"s, "f.csv:3: " + Binary},
        Fault_case{"nul_in_a_quoted_field_over_lines", "id,x,y\n\"two\nli\0nes\",1,2\n"s, "f.csv:3: " + Binary},
        // Far past the first block; the "sep=" line was taken off the text
        // the reader parsed but is still line 1.
        Fault_case{"nul_past_the_first_block", "sep=,\nid,x,y\n" + Rows(7000, "\n") + "z,\0,2\n"s,
                   "f.csv:7003: " + Binary},
        Fault_case{"nul_past_a_cr_lf_across_blocks", Crlf_across_blocks(), "f.csv:1004: " + Binary},
        Fault_case{"mixed_encodings_on_a_later_line", "id,x,y\nM\xC3\xBCller,1,2\nb,3,4\nM\xFCller,5,6\n",
                   "f.csv:4: the file mixes UTF-8 with another encoding; save it again as CSV UTF-8"},
        Fault_case{"mixed_encodings_past_the_first_block",
                   "id,x,y\nM\xC3\xBCller,1,2\n" + Rows(6000, "\r") + "M\xFCller,5,6\r",
                   "f.csv:6003: the file mixes UTF-8 with another encoding; save it again as CSV UTF-8"},
        Fault_case{"utf16_nul_on_line_2", Utf16("id,x,y\r\na,") + "\0\0"s + Utf16("1,2\r\n").substr(2),
                   "f.csv:2: " + Binary},
        Fault_case{"utf16_lone_surrogate_on_line_3",
                   Utf16("id,x,y\na,1,2\nb,") + "\x00\xD8"s + Utf16("3,4\n").substr(2), "f.csv:3: " + Lone_surrogate},
        Fault_case{"utf16_lone_surrogate_past_the_first_block",
                   Utf16("id,x,y\n" + Rows(4000, "\n") + "b,") + "\x00\xDC"s + Utf16("3,4\n").substr(2),
                   "f.csv:4002: " + Lone_surrogate},
        Fault_case{"utf16_ends_inside_a_character", Utf16("id,x,y\na,1,2\nb,3,4") + "4",
                   "f.csv:3: invalid UTF-16 (the file ends inside a character)"}),
    [](const auto& info) { return info.param.name; });

const std::string Fix_quotes = "; write the whole field in quotes with each quote inside it doubled (\"say "
                               "\"\"hi\"\"\"), or the field without quotes";
const std::string After_quote = "text after the closing quote of a quoted field" + Fix_quotes;

// A quote that libcsv would read past, joining lines into one field, stops
// the file at the field that holds it.
INSTANTIATE_TEST_SUITE_P(
    Quotes, Encoding_faults,
    testing::Values(
        Fault_case{"text_after_a_closing_quote", "id,x,y\n\"A\"x,61.5,98\n\"C\",99,64.5\nD,72,70\n",
                   "f.csv:2:1: " + After_quote},
        Fault_case{"text_after_blanks_after_a_closing_quote", "id;x;y\r\nA;1;2\r\nB;\"3\" 4;5\r\n",
                   "f.csv:3:2: " + After_quote},
        Fault_case{"a_quote_after_blanks_after_a_closing_quote", "x,y\n1,\"a\" \"b\"\n", "f.csv:2:2: " + After_quote},
        Fault_case{"a_quote_closed_lines_later",
                   "id,x,y\n\"A,61.5,98\nB,1,2\n\"C\",99,64.5\n",
                   "f.csv:4:1: text after the closing quote of a field whose quote opened on line 2 (a quote left "
                   "open there?)" + Fix_quotes},
        Fault_case{"a_quote_open_at_the_end", "id,x,y\nA,1,2\nB,\"3,4\nC,5,6",
                   "f.csv:3:2: the quote that opens this field is never closed, so the rest of the file would be "
                   "read as one field" + Fix_quotes},
        // The row limit reached inside the quoted field names the quote.
        Fault_case{"a_quote_open_past_the_row_limit", "id,x,y\nA,\"1,2\n" + Rows(100000, "\n"),
                   "f.csv:2:2: the quote that opens this field is not closed within 1 MiB (a quote left open?)" +
                       Fix_quotes},
        Fault_case{"a_quote_after_a_sep_line", "sep=;\nid;x;y\n\"A\"B;1;2\n", "f.csv:3:1: " + After_quote},
        Fault_case{"a_quote_past_the_first_block", "id,x,y\n" + Rows(7000, "\r\n") + "a,\"1\"2,3\r\n",
                   "f.csv:7002:2: " + After_quote}),
    [](const auto& info) { return info.param.name; });

// Text in UTF-16 without its byte-order mark is told apart from a binary
// file, in either byte order.
INSTANTIATE_TEST_SUITE_P(
    Unmarked_utf16, Encoding_faults,
    testing::Values(Fault_case{"little_endian", Utf16("id,x,y\r\nJ\xFCrgen,60,100\r\n").substr(2),
                               "f.csv:1: this looks like UTF-16 text without a byte-order mark; save it as CSV UTF-8"},
                    Fault_case{"big_endian", "\0i\0d\0,\0x\0,\0y\0\n\0a\0,\0001\0,\0002"s,
                               "f.csv:1: this looks like UTF-16 text without a byte-order mark; save it as CSV UTF-8"},
                    Fault_case{"zero_bytes", std::string(100, '\0'), "f.csv:1: " + Binary}),
    [](const auto& info) { return info.param.name; });

// The same two patients in every dialect give the same table.
TEST(Patients_file, EveryDialectGivesTheSameTable)
{
    const std::vector<std::pair<std::string, std::string>> files = {
        {"comma", "ID,X,Y\nP1,60.5,100\n\"P,2\",70,99.25\n"},
        {"semicolon", "id;x;y\nP1;60,5;100\n\"P,2\";70;99,25\n"},
        {"tab", "id\tx\ty\nP1\t60,5\t100\nP,2\t70\t99.25\n"},
        {"bom_crlf", "\xEF\xBB\xBFid,x,y\r\nP1,60.5,100\r\n\"P,2\",70,99.25\r\n"},
        {"columns_reordered", "y,note,x,id\n100,,60.5,P1\n99.25,z,70,\"P,2\"\n"},
        // Columns never asked for may share a name.
        {"unused_columns_named_alike", "Note,id,x,y,note,\nn1,P1,60.5,100,n2,\n,\"P,2\",70,99.25,,\n"},
    };
    Scratch_folder folder;
    std::string first;
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        const auto run = Run_cli({"--control", "100,15,100,15,.5,20", folder.Write(name + ".csv", file)});
        EXPECT_EQ(run.status, cli::Exit_all_computed) << run.err;
        if (first.empty()) {
            first = run.out;
            EXPECT_NE(first.find("\r\n\"P,2\",-2,"), std::string::npos) << first;
        }
        EXPECT_EQ(run.out, first);
    }
}

TEST(Patients_file, IdsAreTheRowNumbersWithoutAnIdColumn)
{
    Scratch_folder folder;
    const auto run =
        Run_cli({"--control", "100,15,100,15,.5,20", folder.Write("p.csv", "x,y\n60,100\n\n70,100\n")});
    ASSERT_EQ(run.status, cli::Exit_all_computed) << run.err;
    EXPECT_NE(run.out.find("\r\n1,-2.6666666666666665,0,rsdt,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\r\n2,-2,0,rsdt,"), std::string::npos) << run.out;
}

TEST(Patients_file, FilesWithoutAUsableHeader)
{
    struct Case {
        std::string name, file, message;
        std::vector<std::string> options = {};
    };
    const std::vector<Case> cases = {
        {"empty", "", ":1:1: empty file; a header row is required\n"},
        {"bom only", "\xEF\xBB\xBF", ":1:1: empty file; a header row is required\n"},
        {"no x", "id,score,y\na,1,2\n",
         ":1: no column \"x\"; the header has \"id\", \"score\", \"y\"; name the columns with --patient-columns ID,X,Y\n"},
        {"no y", "x\n1\n", ":1: no column \"y\"; the header has \"x\"; name the columns with --patient-columns ID,X,Y\n"},
        // After Excel's "sep=" line the header is line 2.
        {"sep line only", "sep=;\r\n", ":2:1: empty file; a header row is required\n"},
        {"sep line and no x", "sep=;\r\nid;score;y\r\n",
         ":2: no column \"x\"; the header has \"id\", \"score\", \"y\"; name the columns with --patient-columns "
         "ID,X,Y\n"},
        {"x twice", "id,x,y,X\n", ":1: the header names the column \"x\" twice, as field 2 \"x\" and field 4 \"X\"; "
                                  "rename one of them so that it is clear which one is meant\n"},
        {"x twice in another script's case", "sep=,\nid,\xC3\x9F,y,\xE1\xBA\x9E\n",
         ":2: the header names the column \"\xC3\x9F\" twice, as field 2 \"\xC3\x9F\" and field 4 "
         "\"\xE1\xBA\x9E\"; rename one of them so that it is clear which one is meant\n",
         {"--patient-columns", "id,\xC3\x9F,y"}},
    };
    Scratch_folder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write("p.csv", c.file);
        std::vector<std::string> args = {"--control", "100,15,100,15,.5,20", "-o", folder / "out.csv", path};
        args.insert(args.begin(), c.options.begin(), c.options.end());
        const auto run = Run_cli(args);
        EXPECT_EQ(run.status, cli::Exit_failure);
        EXPECT_EQ(run.err, path + c.message);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"p.csv"}); // nothing written
    }
}

// An id given to two rows: both are computed, and one note (however often
// the id comes back) names the two lines, in the case series and in a
// subcommand alike. Ids differ in case ("a" is not "A").
TEST(Patients_file, ARepeatedIdGetsOneNoteNamingBothLines)
{
    Scratch_folder folder;
    const std::string path = folder.Write("p.csv", "id,x,y\nA,60,100\nB,70,99\n\na,65,100\nA,61,98\nA,62,97\nB,1,2\n");
    const std::string notes = path + ":6:1: note: the id \"A\" is also the id of the row on line 2; both rows are "
                                     "computed\n" +
                              path + ":8:1: note: the id \"B\" is also the id of the row on line 3; both rows are "
                                     "computed\n";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"--control", "100,15,100,15,.5,20", "--threads", "2"},
          std::vector<std::string>{"deficit", "--control", "100,15,20"}}) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = command;
        args.insert(args.end(), {"-o", folder / "out.csv", path});
        const auto run = Run_cli(args);
        EXPECT_EQ(run.status, cli::Exit_all_computed) << run.err;
        EXPECT_EQ(run.err, notes);
        const std::string table = Read_bytes(folder / "out.csv");
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 7) << table;
    }
}

} // namespace
