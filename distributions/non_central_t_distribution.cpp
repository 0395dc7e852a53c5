// Noncentral t distribution with real Df > 0 and noncentrality Delta: the law
// of (Z + Delta)/sqrt(V/Df), Z standard normal, V chi-square with Df degrees
// of freedom.
//
// Cdf and Density are Poisson-weighted series of incomplete beta terms (the
// noncentral t as a Poisson mixture of beta distributions), started at
// the mode of the Poisson weights: the gamma and beta functions are evaluated only
// at the middle index k = round(Delta²/2); every other term follows by
// recurrences, downward to kmin = Delta²/2 - 8 sqrt(Delta²/2) and upward until
// the unused Poisson mass times the next beta term is negligible. Negative
// Delta is reflected onto positive Delta.
//
// Accuracy is bounded by Ln_gamma (up to 1e-10 absolute), which sets the
// Poisson weights and the beta normalisers: a few 1e-12 for |Delta| near 1,
// some 1e-11 (at most about 1e-10) absolute where the weights centre on
// larger indices. The series indices run in 64 bits; Delta²/2 must stay
// within Infinite_bound (|Delta| up to about 65536), beyond that Cdf and
// Density raise EArgumentError(Beyond_infinite_bound), like the incomplete
// gamma function behind Φ(-Delta).
//
// Products of a large normaliser and small powers are formed in the
// logarithm, so that neither factor overflows nor underflows on its own.

#include "distrib.h"
#include "fp_checks.h"
#include "iteration_cap.h"
#include "non_central_t_internal.h"
#include "gamma_beta_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace distrib {

using fp::Checked;
using fp::Div;
using fp::Exp;
using fp::Ln;

namespace {

constexpr Extended half_ln_2 = 0.34657359027997265471L;

// The preparation that Cdf and Density share: reflection, the Poisson
// parameter, the index range, the beta argument y, the Poisson weights at the
// starting index and the log-gamma values of the starting terms. When the
// quantile search asks for both at one t, it is done once for the two.
struct Series_start {
    Extended t;      // reflected argument
    Extended d;      // |Delta|
    Extended L;      // Delta²/2
    Extended ln_L;
    std::int64_t kmin;
    std::int64_t k;
    Extended t2;     // t²
    Extended y;      // t²/(t² + Df)
    Extended ln_y;   // ln y, for y > 0
    Extended ln_1_y; // ln(1 - y), from Df/(t² + Df) without cancellation
    Extended s;      // sign of t
    Extended nu;     // Df
    Extended h;      // Df/2
    // Poisson weights at k: p_k = e^-L L^k / k!, q_k = d e^-L L^k / (sqrt 2 Γ(k + 3/2)).
    Extended p;
    Extended q;
    Extended ln_gamma_h;       // Ln_gamma(h)
    Extended ln_gamma_k1;      // Ln_gamma(k + 1)
    Extended ln_gamma_k32;     // Ln_gamma(k + 3/2)
    Extended ln_gamma_k_half;  // Ln_gamma(k + 1/2)
    Extended ln_gamma_kh_half; // Ln_gamma(k + 1/2 + h)
    Extended ln_gamma_kh_one;  // Ln_gamma(k + 1 + h)
};

Series_start Prepare(Extended t, Extended delta, Extended df)
{
    Series_start r{};
    const bool reflect = delta < 0;
    r.t = reflect ? -t : t;
    r.d = reflect ? -delta : delta;
    r.L = delta * delta / 2;
    Raise_if(r.L > Infinite_bound, Beyond_infinite_bound);
    r.ln_L = Ln(r.L);
    const Series_indices indices = Non_central_t_series_indices(r.L);
    r.kmin = indices.kmin;
    r.k = indices.k;
    r.t2 = r.t * r.t;
    const Extended sum = r.t2 + df;
    r.y = r.t2 / sum;
    r.ln_y = r.y > 0 ? Ln(r.y) : 0;
    r.ln_1_y = Ln(df / sum);
    r.s = r.t >= 0 ? 1 : -1;
    r.nu = df;
    r.h = df / 2;
    return r;
}

// The weights and log-gamma values at the starting index r.k.
void Start_terms(Series_start& r)
{
    const auto kk = static_cast<Extended>(r.k);
    r.ln_gamma_k1 = Ln_gamma(kk + 1);
    r.ln_gamma_k32 = Ln_gamma(kk + 1.5_ext);
    r.p = Exp(kk * r.ln_L - r.L - r.ln_gamma_k1);
    r.q = r.d * Exp(kk * r.ln_L - r.L - half_ln_2 - r.ln_gamma_k32);
    r.ln_gamma_h = Ln_gamma(r.h);
    r.ln_gamma_kh_half = Ln_gamma(kk + 0.5_ext + r.h);
    r.ln_gamma_kh_one = Ln_gamma(kk + 1 + r.h);
    r.ln_gamma_k_half = Ln_gamma(kk + 0.5_ext);
}

// The series of the distribution function, before the complement for Delta < 0.
Extended Cdf_series(const Series_start& r)
{
    const Extended h = r.h;
    const Extended L = r.L;
    const Extended y = r.y;
    const Extended s = r.s;
    const auto k = static_cast<Extended>(r.k);
    const Extended ln_gamma_h = r.ln_gamma_h;
    const Extended ln_gamma_kh_half = r.ln_gamma_kh_half;
    const Extended ln_gamma_kh_one = r.ln_gamma_kh_one;
    const Extended ln_gamma_k2 = Ln_gamma(k + 2);

    Extended P = r.p / 2;
    Extended Q = r.q / 2;
    Extended IP = 0;
    Extended IQ = 0;
    Extended GP = 0;
    Extended GQ = 0;
    if (y > 0) {
        // The incomplete beta terms for 0 < y; at y = 0 both are 0.
        const Extended ln_1_y = y < 1 ? Ln(1 - y) : 0;
        IP = Incomplete_beta_from_logs(y, k + 0.5_ext, h, ln_gamma_kh_half - r.ln_gamma_k_half - ln_gamma_h, r.ln_y,
                                       ln_1_y);
        IQ = Incomplete_beta_from_logs(y, k + 1, h, ln_gamma_kh_one - r.ln_gamma_k1 - ln_gamma_h, r.ln_y, ln_1_y);
        // GP = I(y; k+1/2, h) - I(y; k+3/2, h), GQ = I(y; k+1, h) - I(y; k+2, h).
        const Extended tail = h * r.ln_1_y;
        GP = Exp(ln_gamma_kh_half - r.ln_gamma_k32 - ln_gamma_h + (k + 0.5_ext) * r.ln_y + tail);
        GQ = Exp(ln_gamma_kh_one - ln_gamma_k2 - ln_gamma_h + (k + 1) * r.ln_y + tail);
    }
    Extended R = 0.5_ext - P; // half the Poisson mass not yet used
    const Extended g = Incomplete_gamma_half(r.d * r.d / 2);
    // The terms of the two lattices (half-integer beta parameters with the
    // weights P, whole ones with Q) are summed in separate passes over the
    // same indices: fewer running values per loop keep them in the
    // registers of the extended-precision unit. In every loop the factors of
    // the recurrences are formed apart from the running values, so that the
    // chain of dependent operations is one multiplication per value.
    const Extended inv_L = 1 / L;
    Extended sum_P = P * IP; // Σ P_j I(y; j+1/2, h), to be signed with s
    Extended sum_Q = Q * IQ; // Σ Q_j I(y; j+1, h)

    // Downward to kmin. At y = 0 the beta terms are 0 and stay 0, and so do
    // the terms of the sums.
    //
    // A sum that has left the finite range does not come back by adding
    // terms, so a loop with a bounded count checks its sum once at the end;
    // only the loops whose end depends on a stopping test check every step.
    //
    // The Poisson mass used below k is taken in a pass of its own, so that
    // the passes over the terms carry few enough running values to keep them
    // all in the registers of the extended-precision unit (a spilled sum puts
    // a store and a reload on its chain at every step).
    {
        Extended p = P;
        for (std::int64_t jj = r.k - 1; jj >= r.kmin; --jj) {
            const auto j = static_cast<Extended>(jj);
            p *= (j + 1) * inv_L;
            R -= p;
        }
    }
    if (y > 0) {
        Extended p = P, gp = GP, ip = IP;
        for (std::int64_t jj = r.k - 1; jj >= r.kmin; --jj) {
            const auto j = static_cast<Extended>(jj);
            p *= (j + 1) * inv_L;
            gp *= (j + 1.5_ext) / ((j + 0.5_ext + h) * y);
            ip += gp;
            sum_P += p * ip;
        }
        Checked(sum_P);
        Extended q = Q, gq = GQ, iq = IQ;
        for (std::int64_t jj = r.k - 1; jj >= r.kmin; --jj) {
            const auto j = static_cast<Extended>(jj);
            q *= (j + 1.5_ext) * inv_L;
            gq *= (j + 2) / ((j + 1 + h) * y);
            iq += gq;
            sum_Q += q * iq;
        }
        Checked(sum_Q);
    }

    // Upward on the P lattice until the unused Poisson mass times the next
    // beta term is negligible. The second stop ends the sum when rounding in
    // the weights keeps R above the threshold: beyond j > L the Poisson tail
    // bounds every remaining term of both lattices (Q_j < P_j there).
    std::int64_t last = r.k;
    {
        Iteration_cap cap;
        for (std::int64_t jj = r.k + 1;; ++jj) {
            const auto j = static_cast<Extended>(jj);
            const Extended inv = 1 / (j * (j + 0.5_ext)); // 1/j and 1/(j+1/2) from one division
            P *= L * (j + 0.5_ext) * inv;
            R -= P;
            IP -= GP;
            sum_P = Checked(sum_P + P * IP);
            GP *= y * (j - 0.5_ext + h) * j * inv;
            last = jj;
            if (R * (IP - GP) < 2.5e-12_ext) break;
            if (j > L && 2 * P * L < 1e-25_ext * (j + 1 - L)) break;
            cap.Step();
        }
    }
    // Upward on the Q lattice over the same indices.
    for (std::int64_t jj = r.k + 1; jj <= last; ++jj) {
        const auto j = static_cast<Extended>(jj);
        const Extended inv = 1 / ((j + 0.5_ext) * (j + 1)); // 1/(j+1/2) and 1/(j+1)
        Q *= L * (j + 1) * inv;
        IQ -= GQ;
        sum_Q += Q * IQ;
        GQ *= y * (j + h) * (j + 0.5_ext) * inv;
    }
    Checked(sum_Q);

    Extended F = Checked((1 - g) / 2 + s * sum_P + sum_Q);
    // Rounding in the weights can carry the sum a few 1e-11 past 0 or 1.
    return std::clamp(F, 0.0_ext, 1.0_ext);
}

// The series of the density at t != 0 (after the reflection).
Extended Density_series(const Series_start& r)
{
    const Extended nu = r.nu;
    const Extended h = r.h;
    const Extended L = r.L;
    const Extended s = r.s;
    const auto k = static_cast<Extended>(r.k);
    const Extended ln_gamma_h = r.ln_gamma_h;

    const Extended sum = r.t2 + nu;
    const Extended factor = Checked(nu * r.t / (sum * sum));
    const Extended tail = (h - 1) * r.ln_1_y;
    Extended A = Exp(r.ln_gamma_kh_half - r.ln_gamma_k_half - ln_gamma_h + (k - 0.5_ext) * r.ln_y + tail) * factor;
    Extended B = Exp(r.ln_gamma_kh_one - r.ln_gamma_k1 - ln_gamma_h + k * r.ln_y + tail) * factor;
    // As in Cdf, the two lattices are summed in separate passes.
    Extended sum_A = r.p * A; // Σ p_j A_j, to be signed with s
    Extended sum_B = r.q * B; // Σ q_j B_j
    const Extended inv_L = 1 / L;

    {
        const Extended inv_y = (r.t2 + nu) / r.t2;
        Extended p = r.p, a = A;
        for (std::int64_t jj = r.k - 1; jj >= r.kmin; --jj) {
            const auto j = static_cast<Extended>(jj);
            p *= (j + 1) * inv_L;
            a *= inv_y * (j + 0.5_ext) / (j + 0.5_ext + h);
            sum_A += p * a;
        }
        Checked(sum_A);
        Extended q = r.q, b = B;
        for (std::int64_t jj = r.k - 1; jj >= r.kmin; --jj) {
            const auto j = static_cast<Extended>(jj);
            q *= (j + 1.5_ext) * inv_L;
            b *= inv_y * (j + 1) / (j + 1 + h);
            sum_B += q * b;
        }
        Checked(sum_B);
    }

    // Upward: the stop looks at the q term alone (absolute), so the Q lattice
    // goes first and fixes the last index for the P lattice.
    std::int64_t last = r.k;
    {
        Extended q = r.q;
        Iteration_cap cap;
        for (std::int64_t jj = r.k + 1;; ++jj) {
            const auto j = static_cast<Extended>(jj);
            const Extended inv = 1 / (j * (j + 0.5_ext)); // 1/j and 1/(j+1/2)
            q *= L * j * inv;
            B *= r.y * (j + h) * (j + 0.5_ext) * inv;
            sum_B = Checked(sum_B + q * B);
            last = jj;
            if (std::fabs(q * B) < 5e-12_ext) break;
            cap.Step();
        }
    }
    Extended p = r.p;
    for (std::int64_t jj = r.k + 1; jj <= last; ++jj) {
        const auto j = static_cast<Extended>(jj);
        const Extended inv = 1 / (j * (j - 0.5_ext)); // 1/j and 1/(j-1/2)
        p *= L * (j - 0.5_ext) * inv;
        A *= r.y * (j - 0.5_ext + h) * j * inv;
        sum_A += p * A;
    }
    Checked(sum_A);
    // Where t and Delta differ in sign the two lattices nearly cancel, and the
    // truncation of the sum can leave a few 1e-12 below 0.
    return std::max(Checked(s * sum_A + sum_B), 0.0_ext);
}

} // namespace

Series_indices Non_central_t_series_indices(Extended L)
{
    Series_indices indices;
    // Poisson weights more than eight standard deviations below the mean are dropped.
    indices.kmin = std::max<std::int64_t>(0, Floor(L - 8 * std::sqrt(L)));
    indices.k = std::max<std::int64_t>(std::llrint(L), indices.kmin); // ties to even
    return indices;
}

tNon_central_t_distribution::tNon_central_t_distribution(Extended df, Extended delta)
{
    Parameter_count = 2;
    Parameters[1] = {df, false, 0, Infinite_bound};
    Parameters[2] = {delta, false, -Infinite_bound, Infinite_bound};
    Central_t = std::make_unique<tT_distribution>(df);
    Set_parameters(df, delta, 0);
}

bool tNon_central_t_distribution::Set_parameters(Extended p1, Extended p2, Extended p3)
{
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    Central_t->Set_parameters(p1, 0, 0);
    Df = p1;
    Delta = p2;
    return result;
}

Extended tNon_central_t_distribution::Cdf(Extended t) const
{
    if (Same_value(Delta, 0)) return Central_t->Cdf(t);
    if (!In_support(t)) return tContinuous_distribution::Cdf(t);
    Series_start r = Prepare(t, Delta, Df);
    Start_terms(r);
    const Extended F = Cdf_series(r);
    return Delta < 0 ? 1 - F : F;
}

Extended tNon_central_t_distribution::Density(Extended t) const
{
    if (Same_value(Delta, 0)) return Central_t->Density(t);
    if (!In_support(t)) return 0;
    Series_start r = Prepare(t, Delta, Df);
    if (r.t != 0) {
        Start_terms(r);
        return Density_series(r);
    }
    // Limit of the k = 0 term: the central t density at 0, times p_0.
    r.k = 0;
    Start_terms(r);
    const Extended A = Exp(Ln_gamma(r.h + 0.5_ext) - Ln_gamma(0.5_ext) - r.ln_gamma_h - Ln(Df) / 2);
    return std::max(Checked(r.s * (r.p * A)), 0.0_ext);
}

void Non_central_t_cdf_and_density(const tNon_central_t_distribution& d, Extended t, Extended& cdf,
                                   Extended& density)
{
    if (Same_value(d.Delta, 0) || !d.In_support(t) || t == 0) {
        cdf = d.Cdf(t);
        density = d.Density(t);
        return;
    }
    Series_start r = Prepare(t, d.Delta, d.Df);
    Start_terms(r);
    const Extended F = Cdf_series(r);
    cdf = d.Delta < 0 ? 1 - F : F;
    density = Density_series(r);
}

void tNon_central_t_distribution::Cdf_and_density(Extended t, Extended& cdf, Extended& density) const
{
    Non_central_t_cdf_and_density(*this, t, cdf, density);
}

bool tNon_central_t_distribution::Has_mean() const
{
    return Df > 1;
}

bool tNon_central_t_distribution::Has_variance() const
{
    return Df > 2;
}

Extended tNon_central_t_distribution::Mean() const
{
    // Undefined for Df <= 1 (the log-gamma argument reaches 0 or below).
    Raise_if(!Has_mean(), No_mean);
    return Checked(Delta * fp::Sqrt(Df / 2) * Exp(Ln_gamma((Df - 1) / 2) - Ln_gamma(Df / 2)));
}

Extended tNon_central_t_distribution::Variance() const
{
    Raise_if(!Has_variance(), No_variance);
    const Extended mean = Mean();
    return Checked((1 + Delta * Delta) * Df / (Df - 2) - mean * mean);
}

} // namespace distrib
