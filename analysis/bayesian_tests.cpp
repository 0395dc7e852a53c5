// The Bayesian test for a deficit and the Bayesian standardized difference
// test by Monte Carlo draws.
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
//   standard prior:   nu = n,     A = (n - 1) S
//   calibrated prior: nu = n - 2, A = (n - 2) S, i.e. (n - 2) / (n - 1) times
//                     the standard scale
// with S the control covariance matrix from sX, sY and r.
//
// Both tests work in units of the control standard deviations, about the
// control means: every figure they report is a standardized score or a
// probability, so the draws come out the same in exact arithmetic, and no
// scale of the inputs, however large or small, can overflow a draw. In those
// units S is the correlation matrix, and the deficit test's
// z = (x - mu) / sigma becomes z0 sqrt(psi / (n - 1)) - w / sqrt(n), with
// z0 = (x - m) / s and w the standard normal value behind mu.
//
// Probabilities Phi(z) = erfc(-z / sqrt 2) / 2 hold their relative accuracy
// far into both tails.

#include "bayesian_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sample_percentiles.h"

namespace analysis {

namespace {

constexpr double Sqrt_half = 0.70710678118654752440;

double Phi(double z) { return 0.5 * std::erfc(-z * Sqrt_half); }

void Raise_if(bool failed, const std::string& what)
{
    if (failed) throw EBayesian_argument_error(what);
}

void Check_options(const Draw_options& options)
{
    Raise_if(options.draws < 1 || options.draws > Max_draws,
             "Die Zahl der Ziehungen muss zwischen 1 und " + std::to_string(Max_draws) + " liegen.");
}

void Check_sample(double m, double s, int n, int smallest_n)
{
    Raise_if(n < smallest_n, "Die Bayes-Verfahren benötigen hier mindestens " + std::to_string(smallest_n) +
                                 " Kontrollpersonen.");
    Raise_if(!std::isfinite(m), "Der Mittelwert der Kontrollgruppe ist keine endliche Zahl.");
    Raise_if(!(s > 0) || !std::isfinite(s), "Die Standardabweichung muss eine positive endliche Zahl sein.");
}

void Check_score(double x) { Raise_if(!std::isfinite(x), "Der Testwert des Patienten ist keine endliche Zahl."); }

// The score in control standard deviations from the control mean.
double Standardized(double x, double m, double s)
{
    Check_score(x);
    double z = (x - m) / s;
    Raise_if(!std::isfinite(z), "Der Abstand des Patienten von der Kontrollgruppe ist zu groß für die Bayes-Verfahren.");
    return z;
}

// A 2 x 2 covariance matrix: the upper triangle of a symmetric matrix.
struct Covariance {
    double xx, xy, yy;
};

// Draws Sigma ~ IW(nu, c R), R the correlation matrix of r, from the
// Cholesky factor of R^-1 / c (lower triangle l11, l21, l22).
class Inverse_wishart {
public:
    Inverse_wishart(double r, double c, double nu)
        : chi_square_nu(nu), chi_square_nu_1(nu - 1)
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

} // namespace

EBayesian_argument_error::EBayesian_argument_error(const std::string& what) : std::invalid_argument(what) {}

Bayesian_deficit Bayesian_deficit_test(double m, double s, int n, double x, const Draw_options& options)
{
    Check_options(options);
    Check_sample(m, s, n, 2);
    const double z0 = Standardized(x, m, s);

    Random_draws random(options.seed);
    const double df = n - 1.0;
    const double root_n = std::sqrt(static_cast<double>(n));
    // The tail summed is the one-tailed p itself, so a tiny p keeps its
    // digits instead of coming out of 1 - (a mean near 1).
    const bool below = x < m;
    const Chi_square_variate chi_square(df);
    std::vector<double> z;
    z.reserve(static_cast<size_t>(options.draws));
    double tail_sum = 0;
    for (int i = 0; i < options.draws; ++i) {
        double psi = chi_square.Draw(random);
        double zi = z0 * std::sqrt(psi / df) - random.Normal() / root_n;
        z.push_back(zi);
        tail_sum += Phi(below ? zi : -zi);
    }

    Bayesian_deficit result;
    result.draws = options.draws;
    result.seed = options.seed;
    result.p = tail_sum / options.draws;
    auto limits = Central_95_brackets(z);
    auto percent = [](double zi) { return 100 * Phi(zi); };
    result.pct = {100 * (below ? result.p : 1 - result.p), limits.lower.Value_of(percent),
                  limits.upper.Value_of(percent)};
    result.zcc_lo = limits.lower.Value();
    result.zcc_hi = limits.upper.Value();
    return result;
}

Bayesian_difference Bayesian_difference_test(double mX, double sX, double mY, double sY, double r, int n, double x,
                                             double y, const Draw_options& options)
{
    const bool calibrated = options.prior == Prior::calibrated;
    Check_options(options);
    // Under the calibrated prior nu = n - 2, and the Bartlett factor needs
    // chi-square(nu - 1) with at least one degree of freedom.
    const int smallest_n = calibrated ? 4 : 2;
    Check_sample(mX, sX, n, smallest_n);
    Check_sample(mY, sY, n, smallest_n);
    Raise_if(!(r > -1 && r < 1), "Die Korrelation muss zwischen -1 und +1 liegen.");
    const double zx0 = Standardized(x, mX, sX);
    const double zy0 = Standardized(y, mY, sY);

    const double nu = calibrated ? n - 2.0 : static_cast<double>(n);
    const double scale = calibrated ? n - 2.0 : n - 1.0;
    const Inverse_wishart posterior(r, scale, nu);
    const double root_n = std::sqrt(static_cast<double>(n));
    const long long max_tries = static_cast<long long>(options.draws) * Max_tries_per_draw;

    Random_draws random(options.seed);
    std::vector<double> zdcc;
    std::vector<double> half_p_percent;
    zdcc.reserve(static_cast<size_t>(options.draws));
    half_p_percent.reserve(static_cast<size_t>(options.draws));
    double p_sum = 0;
    long long tries = 0;
    while (zdcc.size() < static_cast<size_t>(options.draws) && tries < max_tries) {
        ++tries;
        Covariance sigma = posterior.Draw(random);
        double root_xx = std::sqrt(sigma.xx);
        double root_yy = std::sqrt(sigma.yy);
        double rho = sigma.xy / (root_xx * root_yy);
        if (calibrated) {
            double u = random.Uniform();
            if (u * u > (1 - rho) * (1 + rho)) continue;
        }
        // mu = means + L (z1, z2) / sqrt(n), L the Cholesky factor of Sigma;
        // the means are 0 here.
        double l21 = sigma.xy / root_xx;
        // Rounding can take the difference a hair below zero when rho is near +-1.
        double l22 = std::sqrt(std::max(0.0, sigma.yy - l21 * l21));
        double z1 = random.Normal();
        double z2 = random.Normal();
        double mu_x = root_xx * z1 / root_n;
        double mu_y = (l21 * z1 + l22 * z2) / root_n;
        double z_x = (zx0 - mu_x) / root_xx;
        double z_y = (zy0 - mu_y) / root_yy;
        double z = (z_x - z_y) / std::sqrt(2 - 2 * rho);
        double half_p = Phi(-std::fabs(z));
        zdcc.push_back(z);
        half_p_percent.push_back(100 * half_p);
        p_sum += 2 * half_p;
    }

    Bayesian_difference result;
    result.draws = static_cast<int>(zdcc.size());
    result.tries = tries;
    result.tries_exhausted = result.draws < options.draws;
    result.seed = options.seed;
    result.prior = options.prior;
    const double sample_zdcc = (zx0 - zy0) / std::sqrt(2 - 2 * r);
    if (result.draws == 0) {
        constexpr double None = std::numeric_limits<double>::quiet_NaN();
        result.p = None;
        result.pct = {None, None, None};
        result.zdcc = {sample_zdcc, None, None};
        return result;
    }
    result.p = p_sum / result.draws;
    auto pct_limits = Central_95_brackets(half_p_percent);
    result.pct = {100 * result.p / 2, pct_limits.lower.Value(), pct_limits.upper.Value()};
    auto z_limits = Central_95_brackets(zdcc);
    result.zdcc = {sample_zdcc, z_limits.lower.Value(), z_limits.upper.Value()};
    return result;
}

Bayesian_difference Bayesian_difference_test(const Inputs& inputs, const Draw_options& options)
{
    const auto& c = inputs.control;
    return Bayesian_difference_test(c.mX, c.sX, c.mY, c.sY, c.r, c.n, inputs.patient.x, inputs.patient.y, options);
}

} // namespace analysis
