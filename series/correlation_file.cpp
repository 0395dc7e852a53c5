/*
 * Reads a named correlation matrix from a data file. All rows are read first. The first column is
 * taken as row names when the header's first name is blank or when the first row's first cell is
 * refused as a number. Test names are trimmed and must be present and distinct ignoring case, and
 * each named row must match its column's name. Every cell is read as a number, with a second
 * reading for files whose decimal mark is either.
 */
#include "correlation_file.h"

#include "case_fold.h"
#include "cell_text.h"
#include "data_file.h"
#include "numbers.h"

namespace series {

namespace {

// The first column holds row names if its header is blank, or if the first row's cell there is
// refused as a number.
bool Has_row_names(const Data_file& file, const Data_row& first)
{
    if (Trimmed(file.Names().front()).empty()) return true;
    return file.Number(first, 0).kind == Number_cell::Kind::refused;
}

void Check_names(const Data_file& file, const std::vector<std::string>& names, int first_column)
{
    for (size_t i = 0; i < names.size(); ++i) {
        // Column numbers count from 1 and include the row-names column, so with row names the
        // first test is column 2.
        if (names[i].empty())
            throw Input_error(file.Header_location() + ": column " + std::to_string(i + 1 + first_column) +
                              " has no test name");
        for (size_t j = 0; j < i; ++j)
            if (Case_folded(names[i]) == Case_folded(names[j]))
                throw Input_error(file.Header_location() + ": the test \"" + names[i] + "\" is named twice");
    }
}

// A cell such as "0,250" or "1.000" in a file of either decimal mark could
// be read with a thousands separator, but only one of its readings is a
// correlation: that one is taken.
std::optional<double> The_correlation_of_two_readings(std::string_view text)
{
    const Number_cell point = Read_number_cell(text, Decimal_mark::point);
    const Number_cell comma = Read_number_cell(text, Decimal_mark::comma);
    const auto correlation = [](const Number_cell& cell) {
        return cell.kind == Number_cell::Kind::number && cell.value >= -1 && cell.value <= 1;
    };
    // A value is taken only when exactly one reading lies in [-1, 1]; when both or neither do,
    // there is none. For "1.000", if the comma reading gives 1000, the point reading's 1 is taken.
    if (correlation(point) != correlation(comma)) return correlation(point) ? point.value : comma.value;
    return std::nullopt;
}

double Correlation_of(const Data_file& file, const Data_row& row, int column)
{
    const Number_cell cell = file.Number(row, column);
    // A cell read as a number is taken as it is, without a range check.
    if (cell.kind == Number_cell::Kind::number) return cell.value;
    if (cell.kind == Number_cell::Kind::refused && file.Mark() == Decimal_mark::either)
        if (const auto value = The_correlation_of_two_readings(file.Cell(row, column))) return *value;
    const std::string where = file.Location(row, column) + ": ";
    if (cell.kind == Number_cell::Kind::refused) throw Input_error(where + "the correlation " + cell.reason);
    throw Input_error(where + "a correlation is missing (\"" + cell.text + "\"); the matrix must be complete");
}

} // namespace

Named_correlations Read_correlation_file(std::istream& in, const std::string& file_name,
                                         std::optional<Decimal_mark> decimal, std::ostream* notes)
{
    Data_file file(in, file_name, decimal, notes);
    std::vector<Data_row> rows;
    for (Data_row row; file.Next(row);) {
        if (!row.count_error.empty()) throw Input_error(file.Location(row) + ": " + row.count_error);
        rows.push_back(row);
    }
    if (rows.empty()) throw Input_error(file.Header_location() + ": the file holds no correlations under its header");
    const int first = Has_row_names(file, rows.front()) ? 1 : 0;
    Named_correlations matrix;
    for (size_t i = first; i < file.Names().size(); ++i) matrix.names.push_back(Trimmed(file.Names()[i]));
    if (matrix.names.empty()) throw Input_error(file.Header_location() + ": the header names no test");
    Check_names(file, matrix.names, first);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Only as many leading rows as there are names are checked against the column names; the
        // column number given is r + 2, which counts the row-names column.
        if (first == 1 && r < matrix.names.size()) {
            const std::string name = Trimmed(file.Cell(rows[r], 0));
            if (Case_folded(name) != Case_folded(matrix.names[r]))
                throw Input_error(file.Location(rows[r], 0) + ": the row is named \"" + name + "\", but column " +
                                  std::to_string(r + 2) + " is \"" + matrix.names[r] +
                                  "\"; the rows must follow the columns' order");
        }
        std::vector<double> values;
        for (int c = first; c < static_cast<int>(file.Names().size()); ++c)
            values.push_back(Correlation_of(file, rows[r], c));
        matrix.rows.push_back(std::move(values));
    }
    return matrix;
}

} // namespace series
