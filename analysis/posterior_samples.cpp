// The posterior samples of the Bayesian test for a deficit and of the
// Bayesian standardized difference test, and their evaluation for a patient.
//
// Inverse Wishart parametrisation: Sigma ~ IW(nu, A) for a 2 x 2 scale A
// means Sigma^-1 ~ Wishart(nu, A^-1), where Wishart(nu, V) is the law of
// the sum of nu outer products of Normal(0, V) vectors (mean nu V). Then
// Sigma has density proportional to |Sigma|^-(nu + 3)/2 exp(-tr(A Sigma^-1)/2)
// and mean A / (nu - 3). The Wishart value comes from the Bartlett
// decomposition W = L_V B B' L_V', with L_V the Cholesky factor of V and B
// lower triangular, B11^2 ~ chi-square(nu), B22^2 ~ chi-square(nu - 1),
// B21 ~ Normal(0, 1); Sigma is its inverse, taken through the triangular
// factor.
//   standard prior:   nu = n,     A = (n - 1) R
//   calibrated prior: nu = n - 2, A = (n - 2) R, i.e. (n - 2) / (n - 1) times
//                     the standard scale
// with R the control correlation matrix: in units of the control standard
// deviations the covariance matrix is the correlation matrix, and no scale
// of the inputs, however large or small, can overflow a draw.
//
// The difference test's tail follows the patient's observed difference: for
// Z-DCC below zero the one-tailed p is the mean of Phi(zDCC), the share of
// controls with a still lower difference, above zero the mean of
// Phi(-zDCC); at no difference at all the larger of the two, so that the
// two-tailed p, twice the one-tailed, is 1 as in the classical test.
//
// Probabilities Phi(z) = erfc(-z / sqrt 2) / 2 hold their relative accuracy
// far into both tails. The percentiles come from one exact selection on the
// drawn z; the percentages' percentiles are those of z mapped through
// 100 Phi, which is monotone.

#include "posterior_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "bayesian_tests.h"
#include "bounded_cache.h"
#include "sample_percentiles.h"
#include "standard_normal.h"

namespace analysis {

namespace {

// The drawn z of one evaluation, kept per thread: a case series evaluates
// patient after patient without allocating.
std::vector<double>& Scratch(std::size_t size)
{
    thread_local std::vector<double> values;
    values.resize(size);
    return values;
}

// A 2 x 2 covariance matrix: the upper triangle of a symmetric matrix.
struct Covariance {
    double xx, xy, yy;
};

// Draws Sigma ~ IW(nu, c R), R the correlation matrix of r, from the
// Cholesky factor of R^-1 / c (lower triangle l11, l21, l22).
class Inverse_wishart {
public:
    Inverse_wishart(double r, double c, double nu) : chi_square_nu(nu), chi_square_nu_1(nu - 1)
    {
        // Closed form of the Cholesky factor of R^-1, scaled by 1 / sqrt(c).
        double root_c = std::sqrt(c);
        double root_1_r2 = std::sqrt((1 - r) * (1 + r));
        l11 = 1 / (root_1_r2 * root_c);
        l21 = -r / (root_1_r2 * root_c);
        l22 = 1 / root_c;
    }

    Covariance Draw(Random_draws& random) const
    {
        double b11 = std::sqrt(chi_square_nu.Draw(random));
        double b21 = random.Normal();
        double b22 = std::sqrt(chi_square_nu_1.Draw(random));
        // M = L_V B is lower triangular; W = M M', so Sigma = N' N with N = M^-1.
        double m11 = l11 * b11;
        double m21 = l21 * b11 + l22 * b21;
        double m22 = l22 * b22;
        double n11 = 1 / m11;
        double n21 = -m21 / (m11 * m22);
        double n22 = 1 / m22;
        return {n11 * n11 + n21 * n21, n21 * n22, n22 * n22};
    }

private:
    Chi_square_variate chi_square_nu, chi_square_nu_1;
    double l11, l21, l22;
};

// Each posterior sample is a few megabytes at the default draws; a run uses
// one control sample, the desktop perhaps a few in turn.
constexpr std::size_t Cached_samples = 4;
constexpr std::size_t Cache_bytes = 32u << 20;

} // namespace

Deficit_posterior::Deficit_posterior(int n, int draws, std::uint64_t seed, Draw_stream stream, Draw_tally* tally)
    : seed(seed)
{
    Random_draws random(seed, stream);
    const double df = n - 1.0;
    const double root_n = std::sqrt(static_cast<double>(n));
    const Chi_square_variate chi_square(df);
    scale.resize(static_cast<std::size_t>(draws));
    shift.resize(static_cast<std::size_t>(draws));
    for (int i = 0; i < draws; ++i) {
        scale[i] = std::sqrt(chi_square.Draw(random) / df);
        shift[i] = random.Normal() / root_n;
        if (tally) tally->Drawn(i + 1);
    }
}

std::shared_ptr<const Deficit_posterior> Deficit_posterior::Shared(int n, int draws, std::uint64_t seed,
                                                                   Draw_stream stream, Draw_tally* tally)
{
    using Key = Exact_key<4>;
    static Shared_cache<Key, Deficit_posterior> cache(Cached_samples, Cache_bytes);
    const Key key{{Key_word(n), Key_word(draws), seed, static_cast<std::uint64_t>(stream)}};
    return cache.Get(key, [&] { return Deficit_posterior(n, draws, seed, stream, tally); });
}

std::size_t Deficit_posterior::Bytes() const { return (scale.size() + shift.size()) * sizeof(double); }

Bayesian_deficit Deficit_posterior::Evaluate(double z0, bool below) const
{
    const std::size_t draws = scale.size();
    std::vector<double>& z = Scratch(draws);
    // The tail summed is the one-tailed p itself, so a tiny p keeps its
    // digits instead of coming out of 1 - (a mean near 1).
    double tail_sum = 0;
    for (std::size_t i = 0; i < draws; ++i) {
        const double zi = z0 * scale[i] - shift[i];
        z[i] = zi;
        tail_sum += Phi(below ? zi : -zi);
    }

    Bayesian_deficit result;
    result.draws = static_cast<int>(draws);
    result.seed = seed;
    result.p = tail_sum / static_cast<double>(draws);
    const auto limits = Central_95_brackets(z);
    const auto percent = [](double zi) { return 100 * Phi(zi); };
    result.pct = {100 * (below ? result.p : 1 - result.p), limits.lower.Value_of(percent),
                  limits.upper.Value_of(percent)};
    result.zcc_lo = limits.lower.Value();
    result.zcc_hi = limits.upper.Value();
    return result;
}

Difference_posterior::Difference_posterior(double r, int n, const Draw_options& options, Draw_tally* tally)
    : requested(options.draws), seed(options.seed), prior(options.prior)
{
    const bool calibrated = options.prior == Prior::calibrated;
    const double nu = calibrated ? n - 2.0 : static_cast<double>(n);
    const double scale = calibrated ? n - 2.0 : n - 1.0;
    const Inverse_wishart posterior(r, scale, nu);
    const double root_n = std::sqrt(static_cast<double>(n));
    const long long max_tries = static_cast<long long>(options.draws) * Max_tries_per_draw;

    a.reserve(static_cast<std::size_t>(options.draws));
    b.reserve(static_cast<std::size_t>(options.draws));
    c.reserve(static_cast<std::size_t>(options.draws));
    Random_draws random(options.seed, Draw_stream::difference);
    while (a.size() < static_cast<std::size_t>(options.draws) && tries < max_tries) {
        ++tries;
        const Covariance sigma = posterior.Draw(random);
        const double root_xx = std::sqrt(sigma.xx);
        const double root_yy = std::sqrt(sigma.yy);
        const double rho = sigma.xy / (root_xx * root_yy);
        if (calibrated) {
            const double u = random.Uniform();
            if (u * u > (1 - rho) * (1 + rho)) continue;
        }
        const double l21 = sigma.xy / root_xx;
        // Rounding can take the difference a hair below zero when rho is near +-1.
        const double l22 = std::sqrt(std::max(0.0, sigma.yy - l21 * l21));
        const double z1 = random.Normal();
        const double z2 = random.Normal();
        const double mu_x = root_xx * z1 / root_n;
        const double mu_y = (l21 * z1 + l22 * z2) / root_n;
        // zDCC = ((zx0 - mu_x) / root_xx - (zy0 - mu_y) / root_yy) / sqrt(2 - 2 rho).
        const double root_2_2rho = std::sqrt(2 - 2 * rho);
        a.push_back(1 / (root_xx * root_2_2rho));
        b.push_back(1 / (root_yy * root_2_2rho));
        c.push_back((mu_y / root_yy - mu_x / root_xx) / root_2_2rho);
        if (tally) tally->Drawn(static_cast<std::int64_t>(c.size()));
    }
    // The calibrated prior may keep fewer draws than asked for.
    a.shrink_to_fit();
    b.shrink_to_fit();
    c.shrink_to_fit();
}

std::shared_ptr<const Difference_posterior> Difference_posterior::Shared(double r, int n, const Draw_options& options,
                                                                         Draw_tally* tally)
{
    using Key = Exact_key<5>;
    static Shared_cache<Key, Difference_posterior> cache(Cached_samples, Cache_bytes);
    const Key key{{Key_word(r), Key_word(n), Key_word(options.draws), options.seed,
                   static_cast<std::uint64_t>(options.prior)}};
    return cache.Get(key, [&] { return Difference_posterior(r, n, options, tally); });
}

std::size_t Difference_posterior::Bytes() const { return (a.size() + b.size() + c.size()) * sizeof(double); }

Bayesian_difference Difference_posterior::Evaluate(double zx0, double zy0, double sample_zdcc) const
{
    const std::size_t draws = a.size();
    Bayesian_difference result;
    result.draws = static_cast<int>(draws);
    result.tries = tries;
    result.tries_exhausted = result.draws < requested;
    result.seed = seed;
    result.prior = prior;
    if (draws == 0) {
        constexpr double None = std::numeric_limits<double>::quiet_NaN();
        result.p = None;
        result.pct = {None, None, None};
        result.zdcc = {sample_zdcc, None, None};
        return result;
    }

    std::vector<double>& z = Scratch(draws);
    bool upper = sample_zdcc > 0;
    double tail_sum = 0;
    for (std::size_t i = 0; i < draws; ++i) {
        const double zi = zx0 * a[i] - zy0 * b[i] + c[i];
        z[i] = zi;
        tail_sum += Phi(upper ? -zi : zi);
    }
    double p_one_tailed = tail_sum / static_cast<double>(draws);
    if (sample_zdcc == 0 && p_one_tailed < 0.5) {
        upper = true;
        p_one_tailed = 1 - p_one_tailed;
    }

    result.p = std::min(1.0, 2 * p_one_tailed);
    const auto limits = Central_95_brackets(z);
    result.zdcc = {sample_zdcc, limits.lower.Value(), limits.upper.Value()};
    // 100 Phi(-z) falls as z rises: its 2.5th percentile sits at z's 97.5th.
    if (upper) {
        const auto percent = [](double zi) { return 100 * Phi(-zi); };
        result.pct = {100 * p_one_tailed, limits.upper.Value_of(percent), limits.lower.Value_of(percent)};
    } else {
        const auto percent = [](double zi) { return 100 * Phi(zi); };
        result.pct = {100 * p_one_tailed, limits.lower.Value_of(percent), limits.upper.Value_of(percent)};
    }
    return result;
}

} // namespace analysis
