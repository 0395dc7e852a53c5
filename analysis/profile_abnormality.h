#pragma once
// How unusual a patient's whole profile of k scores is against controls.
//
// With the controls' mean vector m and covariance S (n - 1 divisor), the
// Mahalanobis index lambda0 = (y - m)' S^-1 (y - m), formed through the
// Cholesky factor of S. Hotelling's T2 = n lambda0 / (n + 1) gives
// F = (n - k) T2 / (k (n - 1)) on (k, n - k) df; the chi-square p with k df
// of n lambda0 / (n - 1) is reported beside it for comparison.
//
// The percentage of the population with a more unusual profile is
// 1 - G_k(lambda), G_k the chi-square distribution function with k df and
// lambda the population's index of the patient. Since
// F0 = n (n - k) lambda0 / ((n - 1) k) follows a noncentral F(k, n - k,
// n lambda), the noncentralities ncp_q with P(F(k, n - k, ncp) <= F0) = q give
// the median-unbiased estimate p_D = 1 - G_k(ncp_0.5 / n) and its interval.
// The modified estimate p_MD takes the smaller of p_D and the percentage at
// the posterior median of lambda under a chi-square(k) prior; its limits
// likewise at the posterior's 97.5 % and 2.5 % points.
//
// With the population known exactly (norms taken as parameters) lambda0 is
// the population's index: every percentage is 1 - G_k(lambda0) and the
// Hotelling figures, which need a sample, are NaN.

#include <variant>
#include <vector>

#include "small_matrix.h"

namespace analysis {

struct Profile_abnormality {
    double k = 0, n = 0;
    double lambda = 0;   // lambda0, the Mahalanobis index
    double distance = 0; // sqrt(lambda0)
    double T2 = 0, F = 0, df1 = 0, df2 = 0;
    double p_F = 0, p_chi2 = 0;
    // Proportions (0 to 1) of the population with a more unusual profile;
    // the lower limits from the larger index (noncentrality at alpha / 2,
    // posterior's 1 - alpha / 2 point).
    double p_D = 0, p_D_lo = 0, p_D_hi = 0;
    double p_MD = 0, p_MD_lo = 0, p_MD_hi = 0;
};

// Why a profile cannot be assessed; the caller words it.
struct Profile_refusal {
    enum class Reason {
        too_few_tests,                // k < 1
        too_few_controls,             // n <= k
        covariance_not_positive_definite,
        missing_score,                // the score of test `index` is NaN
        missing_control_value,        // control row `index` holds a value that is not finite
        invalid_index,                // lambda0 negative or not finite
    };
    Reason reason{};
    int index = -1; // the test, or the control row, 0-based
    int k = 0;
    int n = 0;

    bool operator==(const Profile_refusal&) const = default;
};

using Profile_outcome = std::variant<Profile_abnormality, Profile_refusal>;

struct Profile_options {
    double alpha = 0.05;             // two-sided, for the intervals
    bool population_known = false;   // norms are parameters, not estimates
};

// From the means, SDs (n - 1) and correlation matrix of n controls. Only the
// lower triangle of the matrix is read: callers check that it is one.
Profile_outcome Profile_from_summary(const Vector& scores, int n, const Vector& means, const Vector& sds,
                                     const Matrix& correlations, const Profile_options& options = {});

// From the control mean vector and covariance matrix (n - 1 divisor).
Profile_outcome Profile_from_covariance(const Vector& scores, int n, const Vector& means, const Matrix& covariance,
                                        const Profile_options& options = {});

// From raw control rows, each holding the k scores in the patient's order.
Profile_outcome Profile_from_controls(const Vector& scores, const std::vector<Vector>& control_rows,
                                      const Profile_options& options = {});

// From the index lambda0 alone.
Profile_outcome Profile_from_index(double lambda0, int k, int n, const Profile_options& options = {});

// The posterior quantiles of lambda (chi-square(k) prior, the noncentral F
// likelihood of F0 = n (n - k) lambda0 / ((n - 1) k)) at the probabilities,
// each in (0, 1); for n > k >= 1 and a finite lambda0 >= 0.
std::vector<double> Profile_posterior_quantiles(double lambda0, int k, int n, const std::vector<double>& probabilities);

} // namespace analysis
