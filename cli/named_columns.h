#pragma once
// The subcommands' reading of CSV files by column name: the patients row by
// row, and the controls' raw scores as complete rows. Both go through the
// shared CSV reader and its number cells, here in one place, so that any
// rule of reading (separators, number grammar, encodings) reaches every
// subcommand alike. Names are matched without regard to case; a cell is
// missing when it is empty or "NA".

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "csv_reader.h"
#include "small_matrix.h"

namespace cli {

// The patients: an optional id column and the named columns, in the order
// asked for. Throws Input_error from the constructor for an empty file or a
// missing column, Csv_error when the file cannot be read.
class Patient_rows {
public:
    Patient_rows(std::istream& in, std::string file_name, const std::vector<std::string>& names);

    // The next data row; false at the end of the file.
    bool Next();
    // The id cell, or the data row's number when the file has no id column.
    std::string Id() const;
    // The number in the column of names[i], or nothing with the reason.
    std::optional<double> Number(size_t i, std::string& reason) const;
    // "FILE:LINE:COLUMN" of the column of names[i] in this row.
    std::string Location(size_t i) const;
    long Rows() const { return rows; }
    std::uint64_t Bytes_read() const { return reader.Bytes_read(); }

private:
    const Csv_field* Field(int column) const;

    Csv_reader reader;
    std::string file_name;
    std::vector<std::string> names;
    std::vector<int> columns;
    int id_column = -1;
    Csv_row row;
    long rows = 0;
};

// The controls' raw scores in the named columns: the complete rows (every
// named cell a number), in the order of the names.
struct Raw_rows {
    std::vector<analysis::Vector> rows;
    long dropped = 0; // rows with a missing or non-numeric value
};

// Throws Input_error for an empty file or a missing column, Csv_error when
// the file cannot be read.
Raw_rows Read_raw_rows(std::istream& in, const std::string& file_name, const std::vector<std::string>& names);

} // namespace cli
