/*
 * Reads patients and controls by column name through Data_file. Patient_rows looks its columns up
 * once at construction. Next then moves to a row, and Id, Number, Location and Note describe that
 * row. Read_raw_rows reads the whole control file at once, keeping its complete rows and counting
 * the others.
 */
#include "named_columns.h"

#include "numbers.h"

namespace series {

namespace {

std::vector<int> Columns_named(const Data_file& file, const std::vector<std::string>& names)
{
    std::vector<int> columns;
    // Every name must be in the header; Require throws otherwise, with no hint on how to choose
    // another column.
    for (const auto& name : names) columns.push_back(file.Require(name, ""));
    return columns;
}

} // namespace

Patient_rows::Patient_rows(std::istream& in, std::string file_name, const std::vector<std::string>& names,
                           std::ostream* notes, std::optional<Decimal_mark> decimal, const std::string& id_name)
    : file(in, std::move(file_name), decimal, notes), names(names)
{
    columns = Columns_named(file, names);
    // Without id_name, a column named "id" is used if there is one; a given id_name must exist.
    id_column = id_name.empty() ? file.Find("id") : file.Require(id_name, "");
}

bool Patient_rows::Next()
{
    if (!file.Next(row)) return false;
    // Counts the data rows returned; blank rows that file.Next skips are not counted. Without an
    // id column the count is the row's id.
    ++rows;
    // A note on a repeated id needs an id column; without one the note is empty.
    note = id_column ? ids.Note_on(file, row, *id_column, Id()) : std::string();
    return true;
}

std::string Patient_rows::Id() const
{
    if (!id_column) return std::to_string(rows);
    return Trimmed(file.Cell(row, *id_column));
}

std::optional<double> Patient_rows::Number(size_t i, std::string& reason) const
{
    // A row whose field count differs from the header's gives the same count error for every
    // column.
    if (!row.count_error.empty()) {
        reason = row.count_error;
        return std::nullopt;
    }
    const Number_cell cell = file.Number(row, columns[i]);
    if (cell.kind == Number_cell::Kind::number) return cell.value;
    // The reason has three forms: the grammar's refusal, an empty cell, or the missing token
    // quoted in brackets.
    if (cell.kind == Number_cell::Kind::refused)
        reason = names[i] + " " + cell.reason;
    else if (cell.text.empty())
        reason = names[i] + " is empty";
    else
        reason = names[i] + " is missing (" + cell.text + ")";
    return std::nullopt;
}

std::string Patient_rows::Location(size_t i) const
{
    // With a count error the location is the whole row, not a column.
    if (!row.count_error.empty()) return file.Location(row);
    return file.Location(row, columns[i]);
}

Raw_rows Read_raw_rows(std::istream& in, const std::string& file_name, const std::vector<std::string>& names,
                       std::ostream* notes, std::optional<Decimal_mark> decimal)
{
    Data_file file(in, file_name, decimal, notes);
    const std::vector<int> columns = Columns_named(file, names);
    Raw_rows raw;
    Data_row row;
    while (file.Next(row)) {
        // Unlike a patient row, a control row with the wrong field count stops the whole reading.
        if (!row.count_error.empty()) throw Input_error(file.Location(row) + ": " + row.count_error);
        analysis::Vector values;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Number_cell cell = file.Number(row, columns[i]);
            if (cell.kind == Number_cell::Kind::refused)
                throw Input_error(file.Location(row, columns[i]) + ": " + names[i] + " " + cell.reason);
            // A missing cell ends this row's reading, so cells after it are not checked and the
            // row falls short.
            if (cell.kind == Number_cell::Kind::missing) break;
            values.push_back(cell.value);
        }
        // Only rows with a number in every named column are kept; the others only raise dropped.
        if (values.size() == columns.size())
            raw.rows.push_back(std::move(values));
        else
            ++raw.dropped;
    }
    return raw;
}

} // namespace series
