#pragma once
// The control sample from the controls' raw scores: a CSV file with a header
// row and one control per row. Its two tests are the columns named x and y,
// or the two the caller names; no column is ever guessed. A cell is missing
// when number_grammar.h says so, and a row missing either score is dropped;
// any other cell that is no number stops the reading at its place.

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "analysis_types.h"
#include "case_series.h"
#include "data_file.h"

namespace series {

struct Raw_control_sample {
    double mX = 0, sX = 0, mY = 0, sY = 0, r = 0; // SDs with n - 1
    int n = 0;                                     // complete rows
    long dropped = 0; // rows with a missing value in either column
    std::string x_name, y_name;

    // The figures the analysis computes with: full doubles.
    analysis::Control_sample Figures() const;
    // The figures as the report lists them among the inputs: six significant
    // digits, n whole (the worksheet's fields are that short; the analysis
    // gets Figures()).
    Control_texts Texts() const;
};

struct Raw_controls_options {
    // The names of the X and Y columns (case-insensitive); x and y when
    // not given.
    std::optional<std::pair<std::string, std::string>> columns;
    std::optional<Decimal_mark> decimal;
    std::ostream* notes = nullptr; // the encoding line
};

// Reads the raw scores from in; file_name names it in messages. Throws
// Input_error when the file cannot serve as control sample, Csv_error when
// it cannot be read.
Raw_control_sample Read_raw_controls(std::istream& in, const std::string& file_name,
                                     const Raw_controls_options& options = {});

} // namespace series
