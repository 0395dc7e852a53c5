// The profile's multivariate abnormality: the Mahalanobis index through the
// Cholesky factor of the control covariance, Hotelling's test, and the
// estimates of the percentage of the population with a more unusual
// profile from the noncentral F's noncentrality search and the posterior of
// profile_posterior.cpp. Weak where S is near singular: lambda0 then carries
// the condition number of S in lost digits.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "distrib.h"
#include "profile_abnormality.h"

namespace analysis {

namespace {

constexpr double not_applicable = std::numeric_limits<double>::quiet_NaN();

Profile_refusal Refusal(Profile_refusal::Reason reason, int k, int n, int index = -1)
{
    return {reason, index, k, n};
}

double Chi_square_upper(double x, int k)
{
    return static_cast<double>(distrib::tChi_square_distribution(k).Upper_tail(x));
}

// ncp with P(F(k, n - k, ncp) <= f0) = q; infinity when even the largest
// noncentrality the search reaches leaves more than q below f0, where every
// percentage built on it is 0 in double.
double Noncentrality(double f0, int k, int n, double q)
{
    try {
        return static_cast<double>(distrib::Non_central_f_noncentrality(f0, k, n - k, q));
    } catch (const distrib::EArgumentError& fault) {
        if (fault.Identifier() != distrib::Quantile_not_bracketed) throw;
        return std::numeric_limits<double>::infinity();
    }
}

double Percentage_above(double lambda, int k)
{
    return std::isinf(lambda) ? 0.0 : Chi_square_upper(lambda, k);
}

Profile_abnormality Known_population(double lambda0, int k, int n)
{
    Profile_abnormality r;
    r.k = k, r.n = n, r.lambda = lambda0, r.distance = std::sqrt(lambda0);
    r.T2 = r.F = r.df1 = r.df2 = r.p_F = not_applicable;
    r.p_chi2 = Chi_square_upper(lambda0, k);
    r.p_D = r.p_D_lo = r.p_D_hi = r.p_MD = r.p_MD_lo = r.p_MD_hi = r.p_chi2;
    return r;
}

Profile_abnormality Sample_based(double lambda0, int k, int n, double alpha)
{
    Profile_abnormality r;
    r.k = k, r.n = n, r.lambda = lambda0, r.distance = std::sqrt(lambda0);
    const double nn = n;
    r.T2 = nn * lambda0 / (nn + 1);
    r.df1 = k, r.df2 = n - k;
    r.F = (nn - k) * r.T2 / (k * (nn - 1));
    r.p_F = static_cast<double>(distrib::tF_distribution(k, n - k).Upper_tail(r.F));
    r.p_chi2 = Chi_square_upper(nn * lambda0 / (nn - 1), k);

    const double f0 = nn * (nn - k) * lambda0 / ((nn - 1) * k);
    // A larger noncentrality means a more unusual population index, so the
    // lower limit comes from the search at alpha / 2.
    r.p_D = Percentage_above(Noncentrality(f0, k, n, 0.5) / nn, k);
    r.p_D_lo = Percentage_above(Noncentrality(f0, k, n, alpha / 2) / nn, k);
    r.p_D_hi = Percentage_above(Noncentrality(f0, k, n, 1 - alpha / 2) / nn, k);

    // The modified figures never exceed p_D's; when even its upper limit is
    // 0 in double there is nothing for the posterior to lower.
    if (r.p_D_hi == 0) {
        r.p_MD = r.p_MD_lo = r.p_MD_hi = 0;
        return r;
    }
    const auto posterior = Profile_posterior_quantiles(lambda0, k, n, {0.5, 1 - alpha / 2, alpha / 2});
    r.p_MD = std::min(r.p_D, Chi_square_upper(posterior[0], k));
    r.p_MD_lo = std::min(r.p_D_lo, Chi_square_upper(posterior[1], k));
    r.p_MD_hi = std::min(r.p_D_hi, Chi_square_upper(posterior[2], k));
    return r;
}

std::optional<Profile_refusal> Refused_sizes(int k, int n, const Profile_options& options)
{
    if (k < 1) return Refusal(Profile_refusal::Reason::too_few_tests, k, n);
    if (!options.population_known && n <= k) return Refusal(Profile_refusal::Reason::too_few_controls, k, n);
    return std::nullopt;
}

} // namespace

Profile_outcome Profile_from_index(double lambda0, int k, int n, const Profile_options& options)
{
    if (const auto refusal = Refused_sizes(k, n, options)) return *refusal;
    if (!(std::isfinite(lambda0) && lambda0 >= 0)) return Refusal(Profile_refusal::Reason::invalid_index, k, n);
    if (!(options.alpha > 0 && options.alpha < 1)) throw std::invalid_argument("alpha outside (0, 1)");
    return options.population_known ? Known_population(lambda0, k, n) : Sample_based(lambda0, k, n, options.alpha);
}

Profile_outcome Profile_from_covariance(const Vector& scores, int n, const Vector& means, const Matrix& covariance,
                                        const Profile_options& options)
{
    const int k = static_cast<int>(scores.size());
    if (static_cast<int>(means.size()) != k || covariance.Rows() != k || covariance.Columns() != k)
        throw std::invalid_argument("profile: scores, means and covariance differ in size");
    if (const auto refusal = Refused_sizes(k, n, options)) return *refusal;
    for (int i = 0; i < k; ++i)
        if (std::isnan(scores[i])) return Refusal(Profile_refusal::Reason::missing_score, k, n, i);
    const auto lower = Cholesky(covariance);
    if (!lower) return Refusal(Profile_refusal::Reason::covariance_not_positive_definite, k, n);
    Vector deviation(k);
    for (int i = 0; i < k; ++i) deviation[i] = scores[i] - means[i];
    const Vector w = Forward_solved(*lower, deviation);
    const double lambda0 = Dot(w, w);
    if (!std::isfinite(lambda0)) return Refusal(Profile_refusal::Reason::invalid_index, k, n);
    return Profile_from_index(lambda0, k, n, options);
}

Profile_outcome Profile_from_summary(const Vector& scores, int n, const Vector& means, const Vector& sds,
                                     const Matrix& correlations, const Profile_options& options)
{
    const int k = static_cast<int>(sds.size());
    if (correlations.Rows() != k || correlations.Columns() != k)
        throw std::invalid_argument("profile: SDs and correlations differ in size");
    for (const double sd : sds)
        if (!(sd > 0 && std::isfinite(sd)))
            return Refusal(Profile_refusal::Reason::covariance_not_positive_definite, k, n);
    Matrix covariance(k, k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) covariance(i, j) = sds[i] * sds[j] * correlations(i, j);
    return Profile_from_covariance(scores, n, means, covariance, options);
}

Profile_outcome Profile_from_controls(const Vector& scores, const std::vector<Vector>& control_rows,
                                      const Profile_options& options)
{
    const int k = static_cast<int>(scores.size());
    const int n = static_cast<int>(control_rows.size());
    // A covariance estimated from these rows needs n > k whatever the option.
    if (const auto refusal = Refused_sizes(k, n, Profile_options{})) return *refusal;
    for (int row = 0; row < n; ++row) {
        if (static_cast<int>(control_rows[row].size()) != k)
            throw std::invalid_argument("profile: a control row of another size");
        for (const double value : control_rows[row])
            if (!std::isfinite(value)) return Refusal(Profile_refusal::Reason::missing_control_value, k, n, row);
    }
    // Raw sums of products lose digits far from zero: deviations from the means.
    Vector means(k, 0.0);
    for (const Vector& row : control_rows)
        for (int i = 0; i < k; ++i) means[i] += row[i] / n;
    Matrix covariance(k, k);
    for (const Vector& row : control_rows)
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) covariance(i, j) += (row[i] - means[i]) * (row[j] - means[j]) / (n - 1);
    return Profile_from_covariance(scores, n, means, covariance, options);
}

} // namespace analysis
