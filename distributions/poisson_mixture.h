#pragma once
// Sums Σ_j p_j T_j with Poisson weights p_j = e^-mu mu^j / j!, the form of
// the noncentral chi-square and F distributions (internal header).
//
// The sums start at the mode of the weights, m = floor(mu), where one weight
// and one term are evaluated directly, and run outward both ways by
// recurrences. Starting from zero would take about mu terms before the weights
// matter and, for mu in the hundreds, begin with weights that underflow; from
// the mode a few times sqrt(mu) terms suffice. Each direction stops when a
// bound on everything left beyond it is below a relative 1e-19 of the sum.
//
// Where the starting term underflows the extended range (below about 1e-4930)
// the sum is 0, even if terms far from the mode would not be.

#include "extended_gamma_beta.h"
#include "fp_checks.h"
#include "iteration_cap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace distrib {

inline constexpr Extended Mixture_tolerance = 1e-19L;

struct Poisson_mode {
    std::int64_t index; // m = floor(mu)
    Extended weight; // p_m
};

inline Poisson_mode Poisson_mode_of(Extended mu)
{
    const auto m = static_cast<std::int64_t>(std::floor(mu));
    if (m == 0) return {0, fp::Exp(-mu)};
    const auto mm = static_cast<Extended>(m);
    return {m, fp::Exp(mm * fp::Ln(mu) - mu - Ln_gamma_extended(mm + 1))};
}

// One tail of a mixture of incomplete functions: T_j is the lower tail at
// shape a + j, falling by T_{j+1} = T_j - G_j, or the upper tail, rising by
// T_{j+1} = T_j + G_j; the steps follow G_{j+1} = G_j ratio(j), ratio > 0.
// The direction in which T grows adds the steps, which is stable; in the
// other the subtraction can leave rounding noise once T is far below its
// starting value, so T stops there at 0, below 1e-19 of the sum.
template <typename Step_ratio>
Extended Poisson_ladder_sum(Extended mu, const Tails& at_mode, bool rising, Step_ratio ratio)
{
    const Poisson_mode start = Poisson_mode_of(mu);
    const Extended start_T = rising ? at_mode.upper : at_mode.lower;
    Extended sum = start.weight * start_T;
    Iteration_cap cap;

    // Downward: p_(j-1) = p_j j / mu; everything below index j weighs at most
    // p_j j / (mu - j), times 1 where T grows downward, times T_j where it falls.
    {
        Extended p = start.weight, T = start_T, G = at_mode.step;
        for (std::int64_t jj = start.index; jj > 0; --jj) {
            const auto j = static_cast<Extended>(jj);
            // At j = mu (a whole mu) the bound is not yet finite.
            if (j < mu && p * j / (mu - j) * (rising ? T : 1) <= Mixture_tolerance * sum) break;
            p *= j / mu;
            G = fp::Div(G, ratio(j - 1));
            T = rising ? T - G : T + G;
            if (T <= 0) break;
            sum = fp::Checked(sum + p * T);
            cap.Step();
        }
    }
    // Upward: p_(j+1) = p_j mu / (j + 1); everything above index j weighs at
    // most p_(j+1) / (1 - mu / (j + 2)), times 1 where T grows, times T_j where it falls.
    {
        Extended p = start.weight, T = start_T, G = at_mode.step;
        for (std::int64_t jj = start.index;; ++jj) {
            const auto j = static_cast<Extended>(jj);
            const Extended next_p = p * mu / (j + 1);
            const Extended left = next_p / (1 - mu / (j + 2)) * (rising ? 1 : T);
            if (left <= Mixture_tolerance * sum) break;
            p = next_p;
            T = rising ? T + G : T - G;
            if (T <= 0) break;
            G *= ratio(j);
            sum = fp::Checked(sum + p * T);
            cap.Step();
        }
    }
    // Rounding in the weights (their logarithms are large for large mu) can
    // carry a sum near 1 a little past it.
    return std::min<Extended>(sum, 1); // no literal here: clang 14 leaves a consteval call in a template unevaluated
}

// Σ_j p_j h_j for positive terms with h_(j+1) = h_j ratio(j), where the
// products p_j h_j are log-concave in j (ratios of neighbours fall as j grows):
// densities of the mixtures and the derivative by the noncentrality. Once the
// products fall in the direction of travel, their rest is bounded by a
// geometric series of the current ratio.
template <typename Term_ratio>
Extended Poisson_log_concave_sum(Extended mu, Extended h_at_mode, Term_ratio ratio)
{
    const Poisson_mode start = Poisson_mode_of(mu);
    const Extended first = start.weight * h_at_mode;
    Extended sum = first;
    Iteration_cap cap;

    Extended term = first;
    for (std::int64_t jj = start.index; jj > 0 && term > 0; --jj) {
        const auto j = static_cast<Extended>(jj);
        const Extended r = fp::Div(j / mu, ratio(j - 1)); // term_(j-1) / term_j
        term = fp::Checked(term * r);
        sum = fp::Checked(sum + term);
        if (r < 1 && term * r / (1 - r) <= Mixture_tolerance * sum) break;
        cap.Step();
    }
    term = first;
    for (std::int64_t jj = start.index; term > 0; ++jj) {
        const auto j = static_cast<Extended>(jj);
        const Extended r = mu / (j + 1) * ratio(j); // term_(j+1) / term_j
        term *= r;
        sum = fp::Checked(sum + term);
        if (r < 1 && term * r / (1 - r) <= Mixture_tolerance * sum) break;
        cap.Step();
    }
    return sum;
}

} // namespace distrib
