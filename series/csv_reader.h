#pragma once
// Rows of a CSV file, one at a time, through libcsv: the bytes decoded to
// UTF-8 first (see text_encoding.h), Excel's "sep=;" first line honoured,
// otherwise the separator (comma, semicolon or tab) detected from the header
// line, quoted fields, CR LF, LF or CR line ends, blank lines skipped. Text
// after a closing quote and a quote never closed are refused at their place
// (csv_quotes.h). The
// file is read in fixed-size blocks and each row is bounded (input_limits.h),
// so memory stays flat however long the file or its lines are.

#include <cstdint>
#include <deque>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <csv.h>

#include "cell_text.h"
#include "csv_quotes.h"
#include "input_limits.h"
#include "text_encoding.h"

namespace series {

struct Csv_field {
    std::string text;
    long line = 0; // the file line on which the field ended, from 1
};
using Csv_row = std::vector<Csv_field>;

// The file could not be read (an input/output error or no memory for a
// field); what() is the reason.
class Csv_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot serve its purpose (no header, a column missing, a row
// past the limits, binary bytes); what() is the whole message,
// "FILE:LINE:COLUMN: reason" or "FILE:LINE: reason".
class Input_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Csv_reader {
public:
    // file_name names the file in messages; notes (may be null) gets the
    // one line that says the file was read as Windows-1252.
    explicit Csv_reader(std::istream& in, std::string file_name = "input", Input_limits limits = {},
                        std::ostream* notes = nullptr);
    ~Csv_reader();
    Csv_reader(const Csv_reader&) = delete;
    Csv_reader& operator=(const Csv_reader&) = delete;

    // The next row, the header first; false at the end of the file. Throws
    // Input_error past a limit or for bytes that are no text.
    bool Next_row(Csv_row& row);
    // The separator, known once the first row has been asked for.
    char Separator() const { return separator; }
    // The line the rows start on: 2 after a "sep=" line, else 1. Known once
    // the first row has been asked for.
    long First_line() const { return first_line; }
    // Bytes taken from the stream so far.
    std::uint64_t Bytes_read() const { return bytes_read; }
    const std::string& File_name() const { return file_name; }

private:
    void Read_block();
    void Start(std::string& text);
    void Feed(std::string_view text);
    void Feed_line(const char* data, size_t size);
    [[noreturn]] void Fail(const std::string& reason) const { Fail(reason, line); }
    [[noreturn]] void Fail(const std::string& reason, long at_line) const;
    [[noreturn]] void Fail(const Quote_fault& fault) const;
    static void Field_done(void* data, size_t size, void* self);
    static void Row_done(int terminator, void* self);

    std::istream& in;
    std::string file_name;
    Input_limits limits;
    std::ostream* notes;
    Text_decoder decoder;
    csv_parser parser{};
    Quote_check quotes;
    char separator = ',';
    bool started = false;
    bool finished = false;
    bool noted_encoding = false;
    bool pending_cr = false; // a CR ended the last block; an LF after it is the same line end
    long line = 1;
    long first_line = 1;
    std::uint64_t bytes_read = 0;
    std::size_t row_bytes = 0;
    bool too_many_fields = false;
    Csv_row current;
    std::deque<Csv_row> ready;
};

} // namespace series
