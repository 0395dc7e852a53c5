// The summary figures of the controls' raw scores, by the core's own
// arithmetic (two passes), so that a data frame of controls gives the same
// figures to the last bit as the command line's file of raw scores.

#include "border.h"

// raw: one complete row per control, one column per variable.
// [[Rcpp::export(.summary_of_rows)]]
Rcpp::List Summary_of_rows(Rcpp::NumericMatrix raw)
{
    std::vector<analysis::Vector> rows(raw.nrow());
    for (int i = 0; i < raw.nrow(); ++i)
        for (int j = 0; j < raw.ncol(); ++j) rows[i].push_back(raw(i, j));
    const analysis::Control_summary s = analysis::Summary_of_rows(rows);
    const int p = s.Variables();
    Rcpp::NumericMatrix cor(p, p);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) cor(i, j) = s.correlations(i, j);
    std::vector<double> lower, upper;
    for (const auto& range : s.ranges) {
        lower.push_back(range.lower);
        upper.push_back(range.upper);
    }
    return Rcpp::List::create(Rcpp::Named("n") = s.n, Rcpp::Named("mean") = s.means, Rcpp::Named("sd") = s.sds,
                              Rcpp::Named("cor") = cor, Rcpp::Named("lower") = lower, Rcpp::Named("upper") = upper);
}
