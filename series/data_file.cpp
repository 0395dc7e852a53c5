/*
 * Wraps the CSV reader with a header. The first row gives the column names, matched without regard
 * to case or surrounding blanks. The decimal mark is the one given, or else the default for the
 * detected separator. Next hands out data rows, skipping blank ones and storing a field-count
 * mismatch in the row instead of throwing, so the caller decides. Cell, Number and Location read a
 * row by column index and give positions as FILE:LINE:COLUMN for messages.
 */
#include "data_file.h"

#include "case_fold.h"
#include "message_text.h"

namespace series {

namespace {

bool Blank(const Csv_field& field) { return Trim_blanks(field.text).empty(); }

// Drops empty fields at the end, but not below count.
void Drop_trailing_empty(Csv_row& row, size_t count)
{
    while (row.size() > count && Blank(row.back())) row.pop_back();
}

} // namespace

Data_file::Data_file(std::istream& in, std::string file_name, std::optional<Decimal_mark> decimal,
                     std::ostream* notes, Input_limits limits)
    : reader(in, std::move(file_name), limits, notes)
{
    Csv_row header;
    const bool has_header = reader.Next_row(header);
    // The header's line is its first field's line. With no rows at all it is First_line, which is
    // 2 after a "sep=" line.
    header_line = has_header ? header.front().line : reader.First_line();
    if (!has_header) throw Input_error(Header_location() + ":1: empty file; a header row is required");
    // Trailing empty header fields are dropped entirely, so "a,b,," gives two names, and a header
    // of blanks alone is refused.
    Drop_trailing_empty(header, 0);
    if (header.empty()) throw Input_error(Header_location() + ":1: the header row is empty");
    for (const auto& field : header) {
        names.push_back(Trimmed(field.text));
        folded_names.push_back(Case_folded(names.back()));
    }
    mark = decimal.value_or(Default_decimal_mark(reader.Separator()));
}

std::optional<int> Data_file::Find(std::string_view name) const
{
    // A duplicate throws only when the name asked for is the duplicated one. With the header
    // "Age,x,AGE", Find("age") throws, while Find("x") returns 1.
    const std::string wanted = Case_folded(Trim_blanks(name));
    std::optional<int> found;
    for (size_t i = 0; i < folded_names.size(); ++i) {
        if (folded_names[i] != wanted) continue;
        if (found)
            throw Input_error(Header_location() + ": the header names the column " + Quoted_cell(Trim_blanks(name)) +
                              " twice, as field " + std::to_string(*found + 1) + " " + Quoted_cell(names[*found]) +
                              " and field " + std::to_string(i + 1) + " " + Quoted_cell(names[i]) +
                              "; rename one of them so that it is clear which one is meant");
        found = static_cast<int>(i);
    }
    return found;
}

int Data_file::Require(std::string_view name, std::string_view how_to_choose) const
{
    if (const auto column = Find(name)) return *column;
    throw Input_error(Header_location() + ": no column " + Quoted_cell(Trim_blanks(name)) + "; the header has " +
                      Listed_names() + (how_to_choose.empty() ? "" : "; " + std::string(how_to_choose)));
}

std::string Data_file::Header_location() const { return File_name() + ":" + std::to_string(header_line); }

std::string Data_file::Listed_names() const
{
    // At most 20 names are quoted: with 23, the list ends "and 3 more".
    constexpr size_t Shown = 20;
    std::string list;
    for (size_t i = 0; i < names.size() && i < Shown; ++i) list += (i > 0 ? ", " : "") + Quoted_cell(names[i]);
    if (names.size() > Shown) list += " and " + std::to_string(names.size() - Shown) + " more";
    return list;
}

bool Data_file::Next(Data_row& row)
{
    for (;;) {
        if (!reader.Next_row(row.fields)) return false;
        // A row's line is its first field's line, or 0 when it has no fields.
        row.line = row.fields.empty() ? 0 : row.fields.front().line;
        // Trailing empty fields are dropped only down to the header's count. So "1,2,," under a
        // two-column header matches, while a short row still mismatches.
        Drop_trailing_empty(row.fields, names.size());
        bool blank = true;
        for (const auto& field : row.fields) blank = blank && Blank(field);
        if (blank) continue;
        row.count_error.clear();
        // In a comma-separated file, a row with extra fields may be a decimal comma such as "1,5"
        // split into two fields.
        if (row.fields.size() != names.size())
            row.count_error = "the row has " + std::to_string(row.fields.size()) + " fields, the header " +
                              std::to_string(names.size()) +
                              (row.fields.size() > names.size() && reader.Separator() == ','
                                   ? " (a decimal comma in a comma-separated file?)"
                                   : "");
        return true;
    }
}

std::string_view Data_file::Cell(const Data_row& row, int column) const
{
    // A column outside the row gives empty text instead of failing.
    return column >= 0 && column < static_cast<int>(row.fields.size()) ? std::string_view(row.fields[column].text)
                                                                       : std::string_view();
}

Number_cell Data_file::Number(const Data_row& row, int column) const
{
    return Read_number_cell(Cell(row, column), mark);
}

std::string Data_file::Location(const Data_row& row, std::optional<int> column) const
{
    std::string location = File_name() + ":";
    // The field's own line is used because a quoted field can end lines after its row began. When
    // the column lies past the row's fields, the row's line is used, and the column is printed
    // from 1.
    if (column && *column < static_cast<int>(row.fields.size()))
        location += std::to_string(row.fields[*column].line);
    else
        location += std::to_string(row.line);
    if (column) {
        location += ':';
        location += std::to_string(*column + 1);
    }
    return location;
}

} // namespace series
