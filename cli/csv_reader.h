#pragma once
// Rows of a CSV file, one at a time, through libcsv: the separator (comma,
// semicolon or tab) detected from the header line, quoted fields, a UTF-8
// byte-order mark skipped, CR LF or LF line ends, blank lines skipped. The
// file is read in fixed-size blocks, so memory stays flat however long it is.

#include <cstdint>
#include <deque>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include <csv.h>

namespace cli {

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

// A file that cannot serve its purpose (no header, a column missing); what()
// is the whole message, "FILE:LINE:COLUMN: reason".
class Input_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Csv_reader {
public:
    explicit Csv_reader(std::istream& in);
    ~Csv_reader();
    Csv_reader(const Csv_reader&) = delete;
    Csv_reader& operator=(const Csv_reader&) = delete;

    // The next row, the header first; false at the end of the file.
    bool Next_row(Csv_row& row);
    // The separator, known once the first row has been asked for.
    char Separator() const { return separator; }
    // Bytes taken from the stream so far.
    std::uint64_t Bytes_read() const { return bytes_read; }

private:
    void Read_block();
    void Feed(const char* data, size_t size);
    static void Field_done(void* data, size_t size, void* self);
    static void Row_done(int terminator, void* self);

    std::istream& in;
    csv_parser parser{};
    char separator = ',';
    bool started = false;
    bool finished = false;
    long line = 1;
    std::uint64_t bytes_read = 0;
    Csv_row current;
    std::deque<Csv_row> ready;
};

// The text with blanks and tabs taken off both ends.
std::string Trimmed(std::string_view text);

// A number cell as the analysis reads it: trimmed, and with a decimal comma
// turned into a point where the separator leaves the comma free (semicolon,
// tab).
std::string Number_cell(std::string_view text, char separator);

// text in lower case (ASCII letters only).
std::string Lower_case(std::string_view text);

} // namespace cli
