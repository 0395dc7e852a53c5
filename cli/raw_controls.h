#pragma once
// The control sample from the controls' raw scores: a CSV file with a header
// row and one control per row. Its two tests are the first two numeric
// columns, or the two the caller names; a cell is missing when it is empty or
// "NA", and a column is numeric when every cell that is not missing is a
// number (and at least one is).

#include <istream>
#include <optional>
#include <string>
#include <utility>

#include "case_series.h"
#include "csv_reader.h"

namespace cli {

struct Raw_control_sample {
    double mX = 0, sX = 0, mY = 0, sY = 0, r = 0; // SDs with n - 1
    int n = 0;                                     // complete rows
    long dropped = 0; // rows with a missing or non-numeric value in either column
    std::string x_name, y_name;

    // The figures as the analysis gets them: six significant digits, n whole.
    Control_texts Texts() const;
};

// Reads the raw scores from in; file_name names it in messages. columns: the
// names of the X and Y columns (case-insensitive), or nothing for the first
// two numeric ones. Throws Input_error when the file cannot serve as control
// sample, Csv_error when it cannot be read.
Raw_control_sample Read_raw_controls(std::istream& in, const std::string& file_name,
                                     const std::optional<std::pair<std::string, std::string>>& columns);

} // namespace cli
