/*
 * Reads two named numeric columns of a CSV control file into a Raw_control_sample.
 * Read_raw_controls keeps only the rows where both cells are numbers, then computes the means, the
 * n - 1 standard deviations and the Pearson correlation. Figures and Texts hand those same values
 * on, either at full precision or as six-digit text.
 */
#include "raw_controls.h"

#include <cmath>
#include <vector>

#include "message_text.h"
#include "numbers.h"

namespace series {

namespace {

// Callers pass a non-empty vector; Read_raw_controls throws before calling it when fewer than two
// complete rows remain.
double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

} // namespace

analysis::Control_sample Raw_control_sample::Figures() const
{
    analysis::Control_sample figures;
    figures.mX = mX;
    figures.sX = sX;
    figures.mY = mY;
    figures.sY = sY;
    figures.r = r;
    figures.sample_size = n;
    figures.n = n;
    return figures;
}

Control_texts Raw_control_sample::Texts() const
{
    return {Six_digit_text(mX), Six_digit_text(sX), Six_digit_text(mY), Six_digit_text(sY), Six_digit_text(r),
            std::to_string(n)};
}

Raw_control_sample Read_raw_controls(std::istream& in, const std::string& file_name,
                                     const Raw_controls_options& options)
{
    Data_file file(in, file_name, options.decimal, options.notes);
    const auto [x_name, y_name] = options.columns.value_or(std::pair<std::string, std::string>{"x", "y"});
    // The hint is added to a missing-column message only when the default names x and y were used.
    const std::string how = options.columns ? "" : "give the two columns with --columns X,Y";
    const int x = file.Require(x_name, how);
    const int y = file.Require(y_name, how);
    // Naming one column twice would give a correlation of exactly 1 from a single test.
    if (x == y) throw Input_error(file.Header_location() + ": the X and Y columns are the same column, " + Quoted_cell(x_name));

    Raw_control_sample sample;
    sample.x_name = file.Names()[x];
    sample.y_name = file.Names()[y];
    std::vector<double> xs, ys;
    Data_row row;
    while (file.Next(row)) {
        if (!row.count_error.empty()) throw Input_error(file.Location(row) + ": " + row.count_error);
        bool complete = true;
        // Both cells are pushed even when missing, so the two vectors stay the same length and a
        // dropped row pops exactly one value from each.
        for (const auto& [column, name] : {std::pair{x, &sample.x_name}, std::pair{y, &sample.y_name}}) {
            const Number_cell cell = file.Number(row, column);
            if (cell.kind == Number_cell::Kind::refused)
                throw Input_error(file.Location(row, column) + ": " + *name + " " + cell.reason);
            complete = complete && cell.kind == Number_cell::Kind::number;
            (column == x ? xs : ys).push_back(cell.value);
        }
        if (!complete) {
            xs.pop_back();
            ys.pop_back();
            ++sample.dropped;
        }
    }
    sample.n = static_cast<int>(xs.size());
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
    // Example: x scores 1 and 3 give mean 2, sxx 2 and m 1, so sX = sqrt(2) ≈ 1.414.
    const double m = sample.n - 1;
    sample.sX = std::sqrt(sxx / m);
    sample.sY = std::sqrt(syy / m);
    // A constant column has no correlation; 0 lets its SD check speak.
    sample.r = sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
    return sample;
}

} // namespace series
