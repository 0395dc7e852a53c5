// base_rates() and profile(): the base rates of abnormal scores across a
// battery and the abnormality of whole profiles, through the same library
// entries as talvern-cli base-rates and talvern-cli profile.

#include <cmath>
#include <optional>

#include "base_rate_rows.h"
#include "border.h"
#include "profile_rows.h"

namespace {

// R stores a matrix by columns, and m(i, j) hides that; a matrix that is not square is copied as
// it stands, so that a not_square fault can name it.
analysis::Correlation_rows Rows_of(const Rcpp::NumericMatrix& m)
{
    analysis::Correlation_rows rows(static_cast<size_t>(m.nrow()));
    for (int i = 0; i < m.nrow(); ++i)
        for (int j = 0; j < m.ncol(); ++j) rows[i].push_back(m(i, j));
    return rows;
}

// Counts from 1, as R does: row 0, column 2 reads "row 1, column 3".
std::string Cell_name(int row, int column)
{
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

// The return after the switch covers a fault value outside the listed cases.
std::string Matrix_fault(const analysis::Correlation_problem& p)
{
    switch (p.fault) {
    case analysis::Correlation_fault::empty:
        return "the matrix is empty";
    case analysis::Correlation_fault::not_square:
        return "the matrix is not square";
    case analysis::Correlation_fault::diagonal_not_one:
        return Cell_name(p.row, p.column) + ": a test's correlation with itself must be 1";
    case analysis::Correlation_fault::out_of_range:
        return Cell_name(p.row, p.column) + ": no correlation (it must lie from -1 to 1)";
    case analysis::Correlation_fault::not_symmetric:
        return Cell_name(p.row, p.column) + ": the matrix must be symmetric (within 1e-12)";
    case analysis::Correlation_fault::not_positive_definite:
        return "singular or not positive definite at row " + std::to_string(p.row + 1) +
               ": a test may be a sum of others (such as a total of its subtests)";
    }
    return "refused";
}

std::string Base_rate_fault(const analysis::EBase_rate_error& e)
{
    switch (e.fault) {
    case analysis::Base_rate_fault::matrix:
        // A matrix fault that carries no details falls back to "refused".
        return e.matrix ? Matrix_fault(*e.matrix) : "refused";
    case analysis::Base_rate_fault::too_many_tests:
        return "at most " + std::to_string(analysis::Max_base_rate_tests) + " tests";
    case analysis::Base_rate_fault::rule_needs_two_tests:
        return "the deviation and pairwise rules need at least two tests";
    case analysis::Base_rate_fault::cut_out_of_range:
        return "the cut must be a percentage between 0 and 100, or a finite z";
    case analysis::Base_rate_fault::simulations_out_of_range:
        return "simulations out of range";
    case analysis::Base_rate_fault::negative_threads:
        return "threads must not be negative";
    }
    return "refused";
}

// R speaks of the controls as n and k, of a test by its column.
std::string Profile_refusal(const analysis::Profile_refusal& r, const Rcpp::CharacterVector& tests)
{
    using Reason = analysis::Profile_refusal::Reason;
    // An index within the score matrix's column names gives that test's name; any other index
    // gives its number counted from 1, so index 2 with two names reads "3".
    const std::string test =
        r.index >= 0 && r.index < tests.size() ? std::string(tests[r.index]) : std::to_string(r.index + 1);
    if (r.reason == Reason::too_few_controls)
        return "n (" + std::to_string(r.n) + ") must exceed the number of tests k (" + std::to_string(r.k) + ")";
    if (r.reason == Reason::covariance_not_positive_definite)
        return "cov is singular or not positive definite (is a test the sum of others?)";
    if (r.reason == Reason::missing_score) return "score \"" + test + "\" is NA";
    if (r.reason == Reason::missing_control_value) return "control row " + test + " is not finite";
    // The last two reasons share one line: too_few_tests reads "no tests", and any remaining
    // reason gives the index sentence.
    return r.reason == Reason::too_few_tests ? "no tests" : "the index must be finite and not negative";
}

// A double passes unless it is NaN, an int widens to double, and any other alternative of the cell
// becomes NA.
double Number_of(const series::Cell& cell)
{
    // NaN (Hotelling's figures of a known population) is NA, as the JSON's null.
    if (const auto* d = std::get_if<double>(&cell)) return std::isnan(*d) ? NA_REAL : *d;
    if (const auto* i = std::get_if<int>(&cell)) return *i;
    return NA_REAL;
}

} // namespace

// [[Rcpp::export(.base_rate_rows)]]
Rcpp::List Base_rate_rows(Rcpp::NumericMatrix correlations, std::string rule, bool cut_is_z, double cut,
                          std::string tail, double simulations, double seed, int threads)
{
    analysis::Base_rate_question question;
    question.correlations = Rows_of(correlations);
    // Both parser results are dereferenced without a check, so the R side may pass only rule and
    // tail names these parsers accept.
    question.rule = *series::Base_rate_rule_of(rule);
    question.cut_kind = cut_is_z ? analysis::Cut_kind::z : analysis::Cut_kind::percent;
    question.cut = cut;
    question.tail = *series::Deviation_tail_of(tail);
    analysis::Base_rate_options options;
    // The count arrives as a double because R's integers are 32 bits wide; the cast truncates any
    // fraction.
    options.simulations = static_cast<long>(simulations);
    options.seed = talvern_r::Seed_of(seed);
    options.threads = threads;
    analysis::Base_rate_result result;
    try {
        result = analysis::Base_rates(question, options);
    } catch (const analysis::EBase_rate_error& e) {
        // Stop raises an R error and does not return, so result is only read after Base_rates has
        // returned.
        talvern_r::Stop("correlations", Base_rate_fault(e));
    }
    const auto& names = series::Base_rate_columns();
    talvern_r::Numeric_columns columns(names, static_cast<R_xlen_t>(result.rows.size()));
    const auto cells = series::Base_rate_cells(result);
    for (size_t i = 0; i < cells.size(); ++i)
        columns.Set(static_cast<R_xlen_t>(i), 0, {Number_of(cells[i][0]), Number_of(cells[i][1]), Number_of(cells[i][2])});
    return Rcpp::List::create(Rcpp::Named("rows") = columns.List(), Rcpp::Named("exact") = result.exact,
                              Rcpp::Named("simulations") = static_cast<double>(result.simulations),
                              Rcpp::Named("cut_z") = result.cut_z);
}

// controls: list(n, mean, sd, cor); scores: one row per patient, the tests
// in the controls' order. cut NA: no count of low scores.
// [[Rcpp::export(.profile_rows)]]
Rcpp::List Profile_rows(Rcpp::List controls, Rcpp::NumericMatrix scores, bool population, double level, double cut,
                        double simulations, double seed, int threads)
{
    const analysis::Control_summary summary = talvern_r::Summary_of(controls);
    series::Profile_table_options options;
    options.level = level;
    options.population = population;
    if (!Rcpp::NumericVector::is_na(cut)) options.cut = cut;
    options.base_rates.simulations = static_cast<long>(simulations);
    options.base_rates.seed = talvern_r::Seed_of(seed);
    options.base_rates.threads = threads;
    std::optional<series::Profile_table> table;
    try {
        // The table is optional only so that it can be built inside the try; when building is
        // refused, Stop ends the call before the table is read.
        table.emplace(summary, options);
    } catch (const series::EProfile_controls_refused& e) {
        talvern_r::Stop("the control sample", Profile_refusal(e.refusal, Rcpp::colnames(scores)));
    } catch (const analysis::EBase_rate_error& e) {
        talvern_r::Stop("the base rates", Base_rate_fault(e));
    }
    // The command line's columns between id and error.
    const auto& all = series::Profile_columns();
    // Drops the first and last of the command line's columns, so column c takes cells[c + 1], one
    // past the dropped first cell.
    const std::vector<std::string> names(all.begin() + 1, all.end() - 1);
    const R_xlen_t rows = scores.nrow();
    talvern_r::Numeric_columns columns(names, rows);
    // error starts as NA and is set only for refused rows, whose numeric columns then stay NA.
    Rcpp::CharacterVector error(rows, NA_STRING);
    for (R_xlen_t i = 0; i < rows; ++i) {
        // Checking once per patient lets a long run be interrupted from R.
        talvern_r::Check_interrupt();
        analysis::Vector values;
        for (int j = 0; j < scores.ncol(); ++j) values.push_back(scores(i, j));
        // The row is computed with std::monostate where an id would go.
        const auto row = table->Row(std::monostate(), values);
        if (const auto* refusal = std::get_if<analysis::Profile_refusal>(&row)) {
            error[i] = Profile_refusal(*refusal, Rcpp::colnames(scores));
            continue;
        }
        const auto& cells = std::get<std::vector<series::Cell>>(row);
        for (size_t c = 0; c < names.size(); ++c) columns.Set(i, c, {Number_of(cells[c + 1])});
    }
    Rcpp::List result = columns.List(Rcpp::List::create(Rcpp::Named("error") = error));
    const auto& base_rates = table->Base_rates();
    // When the table has no base rates, exact is FALSE and simulations is 0.
    result.attr("exact") = base_rates ? base_rates->exact : false;
    result.attr("simulations") = base_rates ? static_cast<double>(base_rates->simulations) : 0.0;
    return result;
}
