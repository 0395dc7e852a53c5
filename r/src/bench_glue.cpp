// The core's own cost of deficit()'s computation, timed inside C++, so that
// bench/r_overhead.R can tell what the R call adds per patient.

#include <chrono>

#include "border.h"
#include "covariate_deficit_test.h"

// Seconds for the exact test of every score against mean, sd and n.
// [[Rcpp::export(.core_seconds_deficit)]]
double Core_seconds_deficit(double mean, double sd, int n, Rcpp::NumericVector scores)
{
    analysis::Control_summary summary;
    summary.n = n;
    summary.means = {mean};
    summary.sds = {sd};
    summary.correlations = analysis::Matrix::Identity(1);
    const analysis::Covariate_model model = analysis::Fit_covariate_model(summary, 0, {});
    const std::vector<double> values(scores.begin(), scores.end());
    double checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const double score : values) checksum += analysis::Covariate_deficit_test(model, score, {}).p;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (checksum < 0) Rcpp::stop("a negative p");
    return elapsed.count();
}
