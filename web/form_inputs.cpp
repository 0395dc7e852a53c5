// The method forms' shared border: see form_inputs.h.

#include "form_inputs.h"

#include <limits>

#include "csv_reader.h"
#include "table.h"

using emscripten::val;

namespace web {

std::string Bytes_of(const val& value)
{
    if (value.isString()) return value.as<std::string>();
    const auto bytes = emscripten::convertJSArrayToNumberVector<unsigned char>(value);
    return std::string(bytes.begin(), bytes.end());
}

std::optional<series::Decimal_mark> Decimal_of(const val& value)
{
    const std::string mark = value.isString() ? value.as<std::string>() : "";
    if (mark == "comma") return series::Decimal_mark::comma;
    if (mark == "point") return series::Decimal_mark::point;
    return std::nullopt;
}

double Number_of(const val& value)
{
    return value.isNumber() ? value.as<double>() : std::numeric_limits<double>::quiet_NaN();
}

namespace {

// A pasted block of cells is too short for the reader's guess from its first
// line ("1;0,5" has as many commas as semicolons): a tab or a semicolon
// anywhere chooses, as a spreadsheet's copy or a German export writes them.
char Separator_of(const std::string& text)
{
    if (text.find('\t') != std::string::npos) return '\t';
    if (text.find(';') != std::string::npos) return ';';
    return ',';
}

} // namespace

Matrix_text Read_matrix(const std::string& text, std::optional<series::Decimal_mark> mark)
{
    const char separator = Separator_of(text);
    std::istringstream in("sep=" + std::string(1, separator) + "\n" + text);
    series::Csv_reader reader(in, "matrix");
    const auto decimal = mark.value_or(series::Default_decimal_mark(separator));
    const auto blank = [](const series::Csv_field& field) {
        return field.text.find_first_not_of(" \t") == std::string::npos;
    };
    std::vector<series::Csv_row> lines;
    for (series::Csv_row row; reader.Next_row(row);) {
        // Spreadsheets end rows with empty cells.
        while (!row.empty() && blank(row.back())) row.pop_back();
        if (!row.empty()) lines.push_back(row);
    }
    const auto is_number = [&](const series::Csv_field& field) {
        return series::Read_number_cell(field.text, decimal).kind == series::Number_cell::Kind::number;
    };
    Matrix_text matrix;
    // A first row that ends in a name names the tests; so does a first
    // column of names.
    const bool header = !lines.empty() && !is_number(lines.front().back());
    if (header) {
        for (const auto& field : lines.front()) matrix.names.push_back(field.text);
        lines.erase(lines.begin());
    }
    const bool name_column = !lines.empty() && !is_number(lines.front().front());
    if (header && name_column && matrix.names.size() == lines.front().size()) matrix.names.erase(matrix.names.begin());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<double> numbers;
        for (size_t j = name_column ? 1 : 0; j < lines[i].size(); ++j) {
            const auto cell = series::Read_number_cell(lines[i][j].text, decimal);
            if (cell.kind != series::Number_cell::Kind::number)
                throw Matrix_text_error(static_cast<int>(i), static_cast<int>(numbers.size()), lines[i][j].text);
            numbers.push_back(cell.value);
        }
        if (name_column && !header) matrix.names.push_back(lines[i].front().text);
        matrix.rows.push_back(std::move(numbers));
    }
    return matrix;
}

std::string Csv_table(const std::vector<std::string>& names, const std::vector<std::vector<series::Cell>>& rows)
{
    std::string text;
    const auto writer = series::Make_table_writer(series::Table_format::csv, [&](std::string_view part) { text += part; });
    writer->Begin_columns(names, "");
    for (const auto& row : rows) writer->Row(row);
    writer->End();
    return text;
}

val Array_of_numbers(const std::vector<double>& values)
{
    val list = val::array();
    for (const double value : values) list.call<void>("push", value);
    return list;
}

} // namespace web
