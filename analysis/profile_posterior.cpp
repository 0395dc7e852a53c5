// The posterior of the population's index lambda behind the modified
// estimate of a profile's abnormality: a chi-square(k) prior times the
// noncentral F(k, m = n - k, n lambda) density of the observed F0.
//
// The likelihood is taken in closed form, up to a factor free of lambda:
// dividing the noncentral density's Poisson series by the central density,
//   L(lambda) = exp(-n lambda / 2) 1F1(a; b; w),
//   a = (k + m) / 2, b = k / 2, w = n lambda z / 2, z = k F0 / (m + k F0),
// a series of positive terms whose ratio falls with the index, summed
// outward from its largest term in extended precision. It stays finite at
// F0 = 0 (z = 0, L = exp(-n lambda / 2)), where the density itself is 0 or
// unbounded.
//
// The integral runs over u = sqrt(lambda), where the prior's lambda^(k/2 - 1)
// becomes the smooth u^(k - 1): the range where the log posterior is within
// 60 of its peak, 80 panels of 8-point Gauss-Legendre, and each quantile by
// Newton's method inside its panel. The percentages at its quantiles agree
// with an independent quadrature (R's integrate over lambda with R's
// noncentral F density) to about 1e-11 relative. The cost grows with
// sqrt(n lambda0), the series' length: a whole profile takes about 2 ms
// (CPU) for four tests and 24 controls, 20 ms for ten tests and 1000
// controls, and about 2 s at n = 100000 with a lambda0 of 200.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "distrib.h"
#include "profile_abnormality.h"

namespace analysis {

namespace {

using distrib::Extended;
using namespace distrib::literals;

// log of 1F1(a; b; w) for a >= b > 0, w >= 0.
Extended Log_confluent_series(Extended a, Extended b, Extended w)
{
    if (w <= 0) return 0;
    // The ratio t(j+1)/t(j) = w (a + j) / ((b + j)(j + 1)) falls with j;
    // the largest term sits where it passes 1.
    const Extended c = w - b - 1;
    const Extended root = (c + std::sqrt(c * c + 4 * (w * a - b))) / 2;
    const Extended peak = std::max<Extended>(0, std::floor(root));
    auto ratio = [&](Extended j) { return w * (a + j) / ((b + j) * (j + 1)); };
    const Extended log_peak = peak * std::log(w) - distrib::Ln_gamma(peak + 1) + distrib::Ln_gamma(a + peak) -
                              distrib::Ln_gamma(a) - distrib::Ln_gamma(b + peak) + distrib::Ln_gamma(b);
    constexpr Extended negligible = 1e-21L;
    Extended sum = 1;
    Extended term = 1;
    for (Extended j = peak; term > negligible * sum; ++j) {
        term *= ratio(j);
        sum += term;
    }
    term = 1;
    for (Extended j = peak - 1; j >= 0 && term > negligible * sum; --j) {
        term /= ratio(j);
        sum += term;
    }
    return log_peak + std::log(sum);
}

class Posterior {
public:
    Posterior(double lambda0, int k, int n)
        : k_(k), n_(n), lambda0_(lambda0), a_(static_cast<Extended>(n) / 2), b_(static_cast<Extended>(k) / 2)
    {
        const Extended m = n - k;
        const Extended f0 = static_cast<Extended>(n) * m * lambda0 / ((n - 1.0_ext) * k);
        z_ = k * f0 / (m + k * f0);
        Find_range();
        Integrate_panels();
    }

    // The lambda at which the posterior's distribution function reaches q.
    double Quantile(double q) const
    {
        const Extended target = q * cumulative_.back();
        const auto panel = static_cast<size_t>(
            std::upper_bound(cumulative_.begin(), cumulative_.end(), target) - cumulative_.begin()) - 1;
        const size_t last = cumulative_.size() - 2;
        const size_t i = std::min(panel, last);
        Extended lo = lower_ + i * width_;
        Extended hi = lo + width_;
        const Extended start = lo;
        const Extended needed = target - cumulative_[i];
        // Newton on the mass from the panel's start, kept inside the bracket.
        Extended u = start + width_ * needed / (cumulative_[i + 1] - cumulative_[i]);
        for (int step = 0; step < 60 && hi - lo > 1e-15_ext * hi; ++step) {
            const Extended excess = Mass(start, u) - needed;
            (excess < 0 ? lo : hi) = u;
            const Extended density = Density(u);
            const Extended next = density > 0 ? u - excess / density : (lo + hi) / 2;
            if (std::fabs(next - u) <= 1e-16_ext * u) break;
            u = next > lo && next < hi ? next : (lo + hi) / 2;
        }
        return static_cast<double>(u * u);
    }

private:
    Extended Log_density(Extended u) const
    {
        if (u <= 0) return k_ == 1 ? 0 : -std::numeric_limits<Extended>::infinity();
        const Extended lambda = u * u;
        return (k_ - 1) * std::log(u) - (1 + n_) * lambda / 2 + Log_confluent_series(a_, b_, n_ * lambda * z_ / 2);
    }

    Extended Density(Extended u) const { return std::exp(Log_density(u) - log_peak_); }

    void Find_range()
    {
        // The likelihood peaks near lambda = lambda0 less a little; the prior
        // below a few k. A scan finds the peak, golden sections refine it.
        const Extended reach = std::sqrt(2 * lambda0_ + 4.0_ext * k_ + 40);
        constexpr int scan = 400;
        Extended best_u = 0, best = Log_density(0);
        for (int i = 1; i <= scan; ++i) {
            const Extended u = reach * i / scan;
            const Extended value = Log_density(u);
            if (value > best) best = value, best_u = u;
        }
        Extended lo = std::max<Extended>(0, best_u - reach / scan);
        Extended hi = best_u + reach / scan;
        const Extended golden = (std::sqrt(5.0_ext) - 1) / 2;
        Extended x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
        Extended f1 = Log_density(x1), f2 = Log_density(x2);
        for (int step = 0; step < 120 && hi - lo > 1e-13_ext * hi; ++step) {
            if (f1 < f2) {
                lo = x1, x1 = x2, f1 = f2;
                x2 = lo + golden * (hi - lo), f2 = Log_density(x2);
            } else {
                hi = x2, x2 = x1, f2 = f1;
                x1 = hi - golden * (hi - lo), f1 = Log_density(x1);
            }
        }
        const Extended peak_u = (lo + hi) / 2;
        log_peak_ = std::max(best, Log_density(peak_u));
        constexpr Extended drop = 60;
        // A NaN counts as outside, so that no search below can run forever.
        auto outside = [&](Extended u) { return !(Log_density(u) >= log_peak_ - drop); };
        lower_ = 0;
        if (outside(0)) lower_ = Bisected_edge(0, peak_u, outside, true);
        Extended step = std::max<Extended>(reach / scan, peak_u * 1e-3_ext);
        Extended far = peak_u + step;
        for (int doubling = 0; doubling < 200 && !outside(far); ++doubling) step *= 2, far = peak_u + step;
        upper_ = Bisected_edge(peak_u, far, outside, false);
    }

    template <class Outside>
    static Extended Bisected_edge(Extended lo, Extended hi, Outside outside, bool rising)
    {
        // rising: outside at lo, inside at hi; else inside at lo, outside at hi.
        for (int step = 0; step < 60; ++step) {
            const Extended mid = (lo + hi) / 2;
            (outside(mid) == rising ? lo : hi) = mid;
        }
        return rising ? lo : hi;
    }

    Extended Mass(Extended from, Extended to) const
    {
        static constexpr std::array<Extended, 4> nodes = {0.1834346424956498049394761L, 0.5255324099163289858177390L,
                                                          0.7966664774136267395915539L, 0.9602898564975362316835609L};
        static constexpr std::array<Extended, 4> weights = {0.3626837833783619829651504L, 0.3137066458778872873379622L,
                                                            0.2223810344533744705443560L, 0.1012285362903762591525314L};
        const Extended middle = (from + to) / 2, half = (to - from) / 2;
        Extended sum = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
            sum += weights[i] * (Density(middle - half * nodes[i]) + Density(middle + half * nodes[i]));
        return sum * half;
    }

    void Integrate_panels()
    {
        constexpr int panels = 80;
        width_ = (upper_ - lower_) / panels;
        cumulative_.assign(1, 0);
        for (int i = 0; i < panels; ++i)
            cumulative_.push_back(cumulative_.back() + Mass(lower_ + i * width_, lower_ + (i + 1) * width_));
    }

    int k_, n_;
    Extended lambda0_, a_, b_, z_ = 0;
    Extended log_peak_ = 0, lower_ = 0, upper_ = 0, width_ = 0;
    std::vector<Extended> cumulative_;
};

} // namespace

std::vector<double> Profile_posterior_quantiles(double lambda0, int k, int n, const std::vector<double>& probabilities)
{
    const Posterior posterior(lambda0, k, n);
    std::vector<double> quantiles;
    for (const double q : probabilities) {
        if (!(q > 0 && q < 1)) throw std::invalid_argument("posterior probability outside (0, 1)");
        quantiles.push_back(posterior.Quantile(q));
    }
    return quantiles;
}

} // namespace analysis
