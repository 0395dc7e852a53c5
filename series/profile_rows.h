#pragma once
// How unusual each patient's whole profile of k scores is against a control
// sample, as every caller (the command line, the R package) tabulates it: the
// columns, one patient's row as typed cells, and with a cut the count of the
// patient's abnormally low scores beside the proportion of healthy people
// with that many or more (base_rates.h, low rule, the controls'
// correlations). Free of file formats, so that the R package compiles it
// with the analysis.

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base_rates.h"
#include "cell.h"
#include "covariate_model.h"
#include "profile_abnormality.h"

namespace series {

struct Profile_table_options {
    double level = 0.95; // of the intervals
    // The norms are the population's parameters, not a sample's estimates.
    bool population = false;
    // A percentage: counts the scores below the controls' mean by this
    // percentage's z (score - mean) / sd, with that count's base rate.
    std::optional<double> cut;
    // The base rates' draws (simulations, seed, threads, progress).
    analysis::Base_rate_options base_rates;
};

// id,k,n,lambda,distance,T2,F,df1,df2,p_F,p_chi2,p_D,p_D_lo,p_D_hi,p_MD,
// p_MD_lo,p_MD_hi,abnormal,base_rate,error; the p columns are proportions.
const std::vector<std::string>& Profile_columns();

// A control sample the profile cannot be assessed against (too few
// controls for the tests, a covariance that is not positive definite).
class EProfile_controls_refused : public std::invalid_argument {
public:
    explicit EProfile_controls_refused(analysis::Profile_refusal refusal)
        : std::invalid_argument("profile controls refused"), refusal(refusal)
    {
    }
    analysis::Profile_refusal refusal;
};

// One patient's row, or why the analysis refused it.
using Profile_row = std::variant<std::vector<Cell>, analysis::Profile_refusal>;

class Profile_table {
public:
    // Checks the controls (a summary that passed analysis::Check_summary;
    // throws EProfile_controls_refused) and with a cut draws the base rates
    // (analysis::EBase_rate_error, EBase_rates_cancelled).
    Profile_table(analysis::Control_summary controls, Profile_table_options options);

    // The scores in the controls' order; a missing score is NaN.
    Profile_row Row(const Cell& id, const analysis::Vector& scores) const;
    const std::optional<analysis::Base_rate_result>& Base_rates() const { return base_rates; }

private:
    analysis::Control_summary controls;
    Profile_table_options options;
    std::optional<analysis::Base_rate_result> base_rates;
};

// The row of a Mahalanobis index given alone (no scores: abnormal and
// base_rate stay empty).
Profile_row Profile_index_row(double lambda0, int k, int n, const Profile_table_options& options);

// A failed row: the id and the reason, the figures empty.
std::vector<Cell> Profile_failed_row(const Cell& id, const std::string& error);

} // namespace series
