#pragma once
// The R package's border: R's vectors and lists turned into the core's typed
// inputs once, the core's faults worded in English as R conditions, and the
// result columns handed back as a list of vectors. Nothing here computes a
// figure.

#include <cstdint>
#include <string>
#include <vector>

#include <Rcpp.h>

#include "alternative.h"
#include "analysis_types.h"
#include "cell.h"
#include "covariate_model.h"

namespace talvern_r {

// The core's message in English: its German sentences mapped, any other
// text as it is.
std::string English(const std::string& message);

// Stops the R call with an error whose message is context and the English
// text of what (context may be empty).
[[noreturn]] void Stop(const std::string& context, const std::string& what);

// Inside a catch block: the English reason of a row the analysis refused (its
// own error types); rethrows anything else (a bug, no memory).
std::string Row_error();

// Why a row's confidence limits are NA: the noncentrality search would leave its range.
std::string Limits_out_of_range_reason();

// The control sample over the tasks and then the covariates, from R's list
// (n, mean, sd, cor and, from raw scores, lower and upper), checked: a sample
// the core refuses stops the call.
analysis::Control_summary Summary_of(const Rcpp::List& controls);

// "less", "greater" or "two.sided".
analysis::Alternative Alternative_of(const std::string& name);

// A seed handed over as a double holding a whole number (R checked its range).
std::uint64_t Seed_of(double seed);

// Numeric result columns filled row by row, NA where a row has no figure.
class Numeric_columns {
public:
    Numeric_columns(std::vector<std::string> names, R_xlen_t rows);

    // Sets the columns from first on to values, in order.
    void Set(R_xlen_t row, std::size_t first, std::initializer_list<double> values);
    std::size_t Index(const std::string& name) const;
    // The numbers among a library row's cells (names: the library's
    // columns) into the columns of the same names; others are skipped.
    void Set_cells(R_xlen_t row, const std::vector<std::string>& names, const std::vector<series::Cell>& cells);
    // The columns by name, with extra columns (logical, text) appended.
    Rcpp::List List(const Rcpp::List& extra = Rcpp::List()) const;

private:
    std::vector<std::string> names;
    std::vector<Rcpp::NumericVector> columns;
};

// A dissociation's table: the numeric columns, then verdict and error, with
// the number of rows whose calibrated prior ran out of tries as the
// attribute "exhausted".
Rcpp::List Dissociation_table(const Numeric_columns& columns, const Rcpp::CharacterVector& verdict,
                              const Rcpp::CharacterVector& error, long exhausted);

// Between patients: lets the user stop a long call.
void Check_interrupt();

} // namespace talvern_r
