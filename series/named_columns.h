#pragma once
// The subcommands' reading of CSV files by column name: the patients row by
// row, and the controls' raw scores as complete rows. Both go through the
// shared CSV reader and its number cells, here in one place, so that any
// rule of reading (separators, number grammar, encodings) reaches every
// subcommand alike (data_file.h and number_grammar.h: names without regard
// to case, the field-count rule, the number grammar and missing tokens).

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "data_file.h"
#include "repeated_ids.h"
#include "small_matrix.h"

namespace series {

// The patients: an id column (id_name, or "id" when the file has one) and
// the named columns, in the order asked for. Throws Input_error from the
// constructor for an empty file or a missing column, and from Next past the
// reading limits; Csv_error when the file cannot be read. notes gets the
// encoding line (may be null); decimal: the user's mark, or the file's
// default.
class Patient_rows {
public:
    Patient_rows(std::istream& in, std::string file_name, const std::vector<std::string>& names,
                 std::ostream* notes = nullptr, std::optional<Decimal_mark> decimal = std::nullopt,
                 const std::string& id_name = "");

    // The next data row; false at the end of the file.
    bool Next();
    // The id cell, or the data row's number when the file has no id column.
    std::string Id() const;
    // A note on this row for standard error (its id repeats an earlier
    // row's), or empty.
    const std::string& Note() const { return note; }
    // The number in the column of names[i], or nothing with the reason (a
    // row whose field count differs from the header's has no numbers).
    std::optional<double> Number(size_t i, std::string& reason) const;
    // "FILE:LINE:COLUMN" of the column of names[i] in this row.
    std::string Location(size_t i) const;
    long Rows() const { return rows; }
    std::uint64_t Bytes_read() const { return file.Bytes_read(); }

private:
    Data_file file;
    std::vector<std::string> names;
    std::vector<int> columns;
    std::optional<int> id_column;
    Data_row row;
    long rows = 0;
    Repeated_ids ids;
    std::string note;
};

// The controls' raw scores in the named columns: the complete rows (every
// named cell a number), in the order of the names.
struct Raw_rows {
    std::vector<analysis::Vector> rows;
    long dropped = 0; // rows with a missing value
};

// Throws Input_error for an empty file, a missing column, a refused cell or
// a row of another field count (with its location), Csv_error when the file
// cannot be read. notes gets the encoding line (may be null).
Raw_rows Read_raw_rows(std::istream& in, const std::string& file_name, const std::vector<std::string>& names,
                       std::ostream* notes = nullptr, std::optional<Decimal_mark> decimal = std::nullopt);

} // namespace series
