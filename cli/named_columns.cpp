/*
 * Reads CSV files by column name, matching names against the header cell by cell after trimming
 * and lower-casing both sides. Patient_rows reads the header once in its constructor, resolves the
 * named columns and an optional "id" column, and then holds one data row at a time, which Next
 * replaces. Id, Number and Location read that current row. Read_raw_rows instead reads the whole
 * file at once and keeps only the rows whose named cells are all numbers.
 */
#include "named_columns.h"

#include "numbers.h"

namespace cli {

namespace {

// The index of each name in the header; Input_error for a missing one.
std::vector<int> Columns_named(const Csv_row& header, const std::string& file_name,
                               const std::vector<std::string>& names)
{
    // The result has one column per name, in the order of the names. A header with the same name
    // twice resolves to its leftmost column, because the scan stops at the first match.
    std::vector<int> columns;
    for (const auto& name : names) {
        int found = -1;
        for (size_t i = 0; i < header.size() && found < 0; ++i)
            if (Lower_case(Trimmed(header[i].text)) == Lower_case(Trimmed(name))) found = static_cast<int>(i);
        if (found < 0) throw Input_error(file_name + ":1:1: the header has no column \"" + name + "\"");
        columns.push_back(found);
    }
    return columns;
}

// "NA" is compared exactly, so "na" is not missing and later fails as a number.
bool Missing(const std::string& cell) { return cell.empty() || cell == "NA"; }

} // namespace

Patient_rows::Patient_rows(std::istream& in, std::string file_name, const std::vector<std::string>& names)
    : reader(in), file_name(std::move(file_name)), names(names)
{
    // The header goes into the same row buffer that each later data row overwrites.
    if (!reader.Next_row(row))
        throw Input_error(this->file_name + ":1:1: empty file; a header row with the columns of the patients is "
                                            "required");
    columns = Columns_named(row, this->file_name, names);
    // The id column is the first header cell reading "id" in any case. It may also be one of the
    // named columns.
    for (size_t i = 0; i < row.size() && id_column < 0; ++i)
        if (Lower_case(Trimmed(row[i].text)) == "id") id_column = static_cast<int>(i);
}

bool Patient_rows::Next()
{
    // Only data rows are counted, so the first row after the header is row 1.
    if (!reader.Next_row(row)) return false;
    ++rows;
    return true;
}

const Csv_field* Patient_rows::Field(int column) const
{
    // A row shorter than the column gives null, which callers read as an empty cell.
    return column < static_cast<int>(row.size()) ? &row[column] : nullptr;
}

std::string Patient_rows::Id() const
{
    // Without an id column the id is the 1-based data row count, for example "3" for the third
    // row.
    if (id_column < 0) return std::to_string(rows);
    const Csv_field* field = Field(id_column);
    // A row too short to reach the id column gives an empty id.
    return field ? Trimmed(field->text) : std::string();
}

std::optional<double> Patient_rows::Number(size_t i, std::string& reason) const
{
    const Csv_field* field = Field(columns[i]);
    const std::string cell = field ? Number_cell(field->text, reader.Separator()) : std::string();
    if (Missing(cell)) {
        reason = "no value in the column \"" + names[i] + "\"";
        return std::nullopt;
    }
    // reason is written only on failure and is left untouched when the cell parses.
    const auto number = Parse_number(cell);
    if (!number) reason = "\"" + cell + "\" in the column \"" + names[i] + "\" is not a number";
    return number;
}

std::string Patient_rows::Location(size_t i) const
{
    const Csv_field* field = Field(columns[i]);
    const long line = field ? field->line : row.empty() ? 0 : row.back().line;
    return file_name + ":" + std::to_string(line) + ":" + std::to_string(columns[i] + 1);
}

Raw_rows Read_raw_rows(std::istream& in, const std::string& file_name, const std::vector<std::string>& names)
{
    Csv_reader reader(in);
    Csv_row row;
    if (!reader.Next_row(row)) throw Input_error(file_name + ":1:1: empty file; a header row is required");
    const std::vector<int> columns = Columns_named(row, file_name, names);
    Raw_rows raw;
    while (reader.Next_row(row)) {
        analysis::Vector values;
        for (const int column : columns) {
            const std::string cell =
                column < static_cast<int>(row.size()) ? Number_cell(row[column].text, reader.Separator()) : "";
            const auto number = Missing(cell) ? std::nullopt : Parse_number(cell);
            // Stopping at the first missing or non-numeric cell leaves values shorter than
            // columns, and that is how a dropped row is recognised below.
            if (!number) break;
            values.push_back(*number);
        }
        if (values.size() == columns.size())
            raw.rows.push_back(std::move(values));
        else
            ++raw.dropped;
    }
    return raw;
}

} // namespace cli
