/*
 * Reads the header row and every data row of a CSV stream into one Column per header field, with
 * each cell parsed as a number or kept as NaN. It then picks X and Y by name, or as the first two
 * columns whose cells are all numbers. Only rows with numbers in both chosen columns count. From
 * them come the means, the SDs with n - 1 and the correlation, computed in two passes. Each
 * refusal is an Input_error that names the file.
 */
#include "raw_controls.h"

#include <cmath>
#include <limits>
#include <vector>

#include "csv_reader.h"
#include "numbers.h"

namespace cli {

namespace {

constexpr double Missing = std::numeric_limits<double>::quiet_NaN();

// One per header field; values gets one entry per data row, so every column is as long as the row
// count and index k means the same row in all of them.
struct Column {
    std::string name;
    std::vector<double> values; // NaN where missing or not a number
    bool all_numbers = true;    // every cell that is not missing is a number
    bool any_number = false;
};

// Compares trimmed, lower-cased texts (header names were trimmed when read), so " Score" finds the
// header "score"; the first match wins, and -1 means none.
int Column_named(const std::vector<Column>& columns, const std::string& name)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (Lower_case(columns[i].name) == Lower_case(Trimmed(name))) return static_cast<int>(i);
    return -1;
}

// Callers pass at least two values; an empty vector would divide zero by zero.
double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

} // namespace

Control_texts Raw_control_sample::Texts() const
{
    return {Six_digit_text(mX), Six_digit_text(sX), Six_digit_text(mY), Six_digit_text(sY), Six_digit_text(r),
            std::to_string(n)};
}

Raw_control_sample Read_raw_controls(std::istream& in, const std::string& file_name,
                                     const std::optional<std::pair<std::string, std::string>>& names)
{
    Csv_reader reader(in);
    Csv_row row;
    if (!reader.Next_row(row)) throw Input_error(file_name + ":1:1: empty file; a header row is required");
    std::vector<Column> columns;
    for (const auto& field : row) columns.push_back({Trimmed(field.text), {}, true, false});
    long rows = 0;
    while (reader.Next_row(row)) {
        ++rows;
        for (size_t i = 0; i < columns.size(); ++i) {
            // A row shorter than the header leaves its last columns missing; fields beyond the
            // header's count are never read.
            const std::string cell = i < row.size() ? Number_cell(row[i].text, reader.Separator()) : std::string();
            double value = Missing;
            // Only an empty cell or exactly "NA" is missing; any other text that Parse_number
            // rejects marks the whole column as not all numbers.
            if (!cell.empty() && cell != "NA") {
                if (const auto number = Parse_number(cell)) {
                    value = *number;
                    columns[i].any_number = true;
                } else {
                    columns[i].all_numbers = false;
                }
            }
            columns[i].values.push_back(value);
        }
    }

    int x = -1, y = -1;
    if (names) {
        x = Column_named(columns, names->first);
        y = Column_named(columns, names->second);
        // X is checked first, so when both names are unknown the message names the X column.
        for (const auto& [index, name] : {std::pair{x, names->first}, std::pair{y, names->second}})
            if (index < 0) throw Input_error(file_name + ":1:1: no column \"" + name + "\" in the header");
    } else {
        // The first qualifying column goes to x and the next to y, and the loop stops once y is
        // set; e.g. header id,age,score with ids such as P1 gives x = age and y = score.
        for (size_t i = 0; i < columns.size() && y < 0; ++i) {
            if (!columns[i].all_numbers || !columns[i].any_number) continue;
            (x < 0 ? x : y) = static_cast<int>(i);
        }
        if (y < 0) throw Input_error(file_name + ":1:1: fewer than two numeric columns");
    }

    std::vector<double> xs, ys;
    for (long k = 0; k < rows; ++k) {
        const double a = columns[x].values[k], b = columns[y].values[k];
        if (std::isnan(a) || std::isnan(b)) continue;
        xs.push_back(a);
        ys.push_back(b);
    }
    Raw_control_sample sample;
    sample.x_name = columns[x].name;
    sample.y_name = columns[y].name;
    sample.n = static_cast<int>(xs.size());
    // Rows lost to a missing or non-numeric value in either chosen column.
    sample.dropped = rows - sample.n;
    if (sample.n < 2)
        throw Input_error(file_name + ": " + std::to_string(sample.n) +
                          " complete rows; the standard deviations need at least two");
    // Two passes: the deviations from the mean, not the raw sums of squares,
    // which lose digits when the scores lie far from zero.
    sample.mX = Mean(xs);
    sample.mY = Mean(ys);
    double sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        const double dx = xs[i] - sample.mX, dy = ys[i] - sample.mY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // Worked example: xs 1, 2, 3 give mX 2, sxx 2 and sX = sqrt(2 / 2) = 1.
    const double m = sample.n - 1;
    sample.sX = std::sqrt(sxx / m);
    sample.sY = std::sqrt(syy / m);
    // A constant column has no correlation; 0 lets its SD check speak.
    sample.r = sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
    return sample;
}

} // namespace cli
