// change(): a patient's change between two testings against controls tested
// twice, as talvern-cli change computes it: the same library entry
// (series/change_rows.h) and the same cells, one row per patient.

#include <variant>

#include "border.h"
#include "change_rows.h"

namespace {

using analysis::Change_fault;
using analysis::Change_figure;

// The argument a refused figure came from, as change() names it.
std::string Argument_of(Change_figure figure)
{
    // Maps each figure to the argument name change() shows; observed_change breaks out to the
    // closing return, so it reads "t2 - t1".
    switch (figure) {
    case Change_figure::n: return "n";
    case Change_figure::baseline_mean: return "m1";
    case Change_figure::baseline_sd: return "sd1";
    case Change_figure::retest_mean: return "m2";
    case Change_figure::retest_sd: return "sd2";
    case Change_figure::r: return "r";
    case Change_figure::reliability: return "reliability";
    case Change_figure::level: return "level";
    case Change_figure::patient_baseline: return "t1";
    case Change_figure::patient_retest: return "t2";
    case Change_figure::control_score: return "a control's score";
    case Change_figure::distance_from_predicted: return "t2 less the predicted score";
    case Change_figure::observed_change: break;
    }
    return "t2 - t1";
}

std::string English_refusal(const analysis::Change_refusal& refusal)
{
    // Name and value are worked out once for all cases, though the too-few-controls message uses
    // only the value and the others only the name.
    const std::string name = Argument_of(refusal.figure), value = std::to_string(refusal.value);
    switch (refusal.fault) {
    case Change_fault::too_few_controls: return "at least 4 controls are needed, not " + value;
    case Change_fault::correlation_out_of_range: return name + " must lie strictly between -1 and 1";
    case Change_fault::sd_not_positive: return name + " must be positive";
    case Change_fault::reliability_out_of_range:
        // When no reliability = is given, r serves as the reliability, so the message names r in
        // that role rather than the reliability argument.
        return refusal.figure == Change_figure::r ? "r, the reliability without reliability =, must lie strictly "
                                                    "between 0 and 1"
                                                  : "reliability must lie strictly between 0 and 1";
    case Change_fault::level_out_of_range: return "level must lie between 0.5 and 0.999";
    // not_finite breaks out to the closing return, which words it with the figure's name, e.g.
    // "sd1 is not finite".
    case Change_fault::not_finite: break;
    }
    return name + " is not finite";
}

} // namespace

// figures: n, m1, sd1, m2, sd2, r (NULL with raw); raw: a two-column matrix
// of the controls' complete rows, baseline first (NULL with figures).
// [[Rcpp::export(.change_rows)]]
Rcpp::List Change_rows(Rcpp::Nullable<Rcpp::NumericVector> figures, Rcpp::Nullable<Rcpp::NumericMatrix> raw,
                       Rcpp::NumericVector t1, Rcpp::NumericVector t2, std::string alternative, double level,
                       double reliability, bool bayes, int draws, double seed)
{
    // Holds either the six summary figures or the controls' score pairs, chosen by which argument
    // is not NULL.
    series::Change_control_sample controls;
    if (figures.isNotNull()) {
        const Rcpp::NumericVector f(figures);
        // Reads figures in the order n, m1, sd1, m2, sd2, r; n is truncated to an int.
        controls = analysis::Change_controls{static_cast<int>(f[0]), f[1], f[2], f[3], f[4], f[5]};
    } else {
        const Rcpp::NumericMatrix m(raw);
        std::vector<analysis::Change_scores> scores;
        // Column 0 is each control's baseline and column 1 the retest.
        for (int i = 0; i < m.nrow(); ++i) scores.push_back({m(i, 0), m(i, 1)});
        controls = std::move(scores);
    }
    series::Change_row_options options;
    options.change.test = {talvern_r::Alternative_of(alternative), level, true};
    // An NA reliability leaves the option unset, so r stands as the reliability.
    if (!Rcpp::NumericVector::is_na(reliability)) options.change.reliability = reliability;
    if (bayes) {
        options.bayes = analysis::Draw_options{};
        options.bayes->draws = draws;
        options.bayes->seed = talvern_r::Seed_of(seed);
    }
    // The control sample is checked once, before any patient; a refusal stops the whole call
    // rather than filling every row with the same error.
    if (const auto refusal = series::Change_controls_problem(controls, options))
        talvern_r::Stop("the control sample", English_refusal(*refusal));

    // The table's figures; id and error come apart.
    const auto& cell_names = series::Change_column_names(bayes);
    // Drops the first and last of the library's names (id and error), which are not numbers; error
    // comes back as its own text column.
    const std::vector<std::string> names(cell_names.begin() + 1, cell_names.end() - 1);
    const R_xlen_t rows = t1.size();
    talvern_r::Numeric_columns columns(names, rows);
    Rcpp::CharacterVector error(rows, NA_STRING);
    int extrapolated = 0;
    for (R_xlen_t i = 0; i < rows; ++i) {
        talvern_r::Check_interrupt();
        const analysis::Change_scores patient{t1[i], t2[i]};
        // The patient's scores are set before the try, so a refused row still shows t1 and t2.
        columns.Set(i, 0, {patient.baseline, patient.retest});
        try {
            const series::Change_row row = series::Change_row_of(controls, patient, options);
            columns.Set_cells(i, cell_names, series::Change_cells("", patient, row));
            // Counts the rows whose figures were extrapolated; true adds one.
            extrapolated += row.exact.extrapolated;
            if (row.exact.limits_out_of_range) error[i] = talvern_r::Limits_out_of_range_reason();
        } catch (const analysis::EChange_refused& e) {
            // A refusal of this row is worded here; Row_error rethrows anything that is not the
            // analysis's own error, ending the call.
            error[i] = English_refusal(e.refusal);
        } catch (...) {
            error[i] = talvern_r::Row_error();
        }
    }
    Rcpp::List list = columns.List(Rcpp::List::create(Rcpp::Named("error") = error));
    // The count of extrapolated rows rides on the list as an attribute, not as a column.
    list.attr("extrapolated") = extrapolated;
    return list;
}
