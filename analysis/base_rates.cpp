#include "base_rates.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include "distrib.h"
#include "power_simulation.h"
#include "random_draws.h"
#include "shared_blocks.h"
#include "small_matrix.h"
#include "standard_normal.h"

namespace analysis {

namespace {

int Tests(const Base_rate_question& q) { return static_cast<int>(q.correlations.size()); }

int Largest_count(const Base_rate_question& q)
{
    const int k = Tests(q);
    return q.rule == Base_rate_rule::pairwise ? k * (k - 1) / 2 : k;
}

void Check(const Base_rate_question& q, const Base_rate_options& options)
{
    if (auto problem = Check_correlation_matrix(q.correlations))
        throw EBase_rate_error(Base_rate_fault::matrix, problem);
    if (Tests(q) > Max_base_rate_tests) throw EBase_rate_error(Base_rate_fault::too_many_tests);
    if (q.rule != Base_rate_rule::low && Tests(q) < 2) throw EBase_rate_error(Base_rate_fault::rule_needs_two_tests);
    const bool cut_ok = q.cut_kind == Cut_kind::percent ? q.cut > 0 && q.cut < 100 : std::isfinite(q.cut);
    if (!cut_ok) throw EBase_rate_error(Base_rate_fault::cut_out_of_range);
    if (options.simulations < 1 || options.simulations > Max_base_rate_simulations)
        throw EBase_rate_error(Base_rate_fault::simulations_out_of_range);
    if (options.threads < 0) throw EBase_rate_error(Base_rate_fault::negative_threads);
}

// The distribution module's quantile search stops near 1e-11; two Newton
// steps on Phi bring it to full double precision.
double Normal_quantile(double p)
{
    double x = static_cast<double>(distrib::tNormal_distribution(0, 1).Quantile(p));
    constexpr double Root_two_pi = 2.50662827463100050242;
    for (int step = 0; step < 2; ++step) x -= (Phi(x) - p) * Root_two_pi * std::exp(0.5 * x * x);
    return x;
}

// The cut on the rule's own scale: a score for the low rule, a size for the
// others (see Base_rate_result::cut_z).
double Cut_z(const Base_rate_question& q)
{
    if (q.cut_kind == Cut_kind::z) return q.rule == Base_rate_rule::low ? q.cut : std::fabs(q.cut);
    const double share = q.cut / 100;
    if (q.rule == Base_rate_rule::low) return Normal_quantile(share);
    const bool two_tailed = q.rule == Base_rate_rule::pairwise || q.tail == Deviation_tail::two;
    return Normal_quantile(1 - (two_tailed ? share / 2 : share));
}

bool Is_identity(const Correlation_rows& r)
{
    for (std::size_t i = 0; i < r.size(); ++i)
        for (std::size_t j = 0; j < r.size(); ++j)
            if (i != j && r[i][j] != 0) return false;
    return true;
}

// P(X >= j), X binomial(k, p), for j = 1..k, with q = 1 - p given apart so
// that a p near one keeps its complement's accuracy: the probabilities
// summed from the top, so a small tail keeps its relative accuracy. Powers,
// not logarithms, so that p = 0 or q = 0 (a z cut far out) give 0 and 1.
std::vector<double> Binomial_tails(int k, double p, double q)
{
    std::vector<double> tails(static_cast<std::size_t>(k));
    double sum = 0;
    for (int j = k; j >= 1; --j) {
        const double choose = std::exp(std::lgamma(k + 1.0) - std::lgamma(j + 1.0) - std::lgamma(k - j + 1.0));
        tails[j - 1] = sum += std::round(choose) * std::pow(p, j) * std::pow(q, k - j);
    }
    return tails;
}

// The exact tails where a closed form exists (see the header), else nothing.
std::optional<std::vector<double>> Exact_tails(const Base_rate_question& q, double cut_z)
{
    const int k = Tests(q);
    if (q.rule == Base_rate_rule::low) {
        if (!Is_identity(q.correlations)) return std::nullopt;
        // A percentage is the chance itself, not Phi of its quantile.
        if (q.cut_kind == Cut_kind::percent) return Binomial_tails(k, q.cut / 100, 1 - q.cut / 100);
        return Binomial_tails(k, Phi(cut_z), Phi(-cut_z));
    }
    if (k != 2) return std::nullopt;
    // The one statistic is standard normal, whatever r.
    const double beyond = Phi(-cut_z);
    if (q.rule == Base_rate_rule::pairwise) return std::vector<double>{2 * beyond};
    // Deviations d and -d: both abnormal together on two tails. On the low
    // tail a positive cut takes at most one of them, each with the same
    // chance; a negative one (a percentage above 50) takes at least one
    // always, and both when -|cut| < d < |cut|.
    if (q.tail == Deviation_tail::two) return std::vector<double>{2 * beyond, 2 * beyond};
    if (cut_z >= 0) return std::vector<double>{2 * beyond, 0.0};
    return std::vector<double>{1.0, 1 - 2 * Phi(cut_z)};
}

// What one draw needs, worked out once: the factor packed by rows, the
// rule's reciprocal scales, and the draw's working space.
struct Draw_plan {
    Base_rate_rule rule;
    bool low_tail_only;
    int k;
    double cut;
    std::vector<double> factor; // row i holds L[i][0..i]
    std::vector<double> inverse_scales;
};

class Block_counter {
public:
    Block_counter(const Draw_plan& plan, int largest)
        : plan(plan), e(plan.k), z(plan.k), counts(static_cast<std::size_t>(largest) + 1, 0)
    {
    }

    void Run_block(std::uint64_t seed, long block, long draws)
    {
        Random_draws random(Stream_seed(seed, static_cast<std::uint64_t>(block)));
        for (long n = 0; n < draws; ++n) {
            Draw(random);
            ++counts[static_cast<std::size_t>(Count())];
        }
    }
    const std::vector<long>& Counts() const { return counts; }

private:
    void Draw(Random_draws& random)
    {
        const int k = plan.k;
        for (int i = 0; i < k; ++i) e[i] = random.Normal();
        const double* row = plan.factor.data();
        for (int i = 0; i < k; ++i) {
            double s = 0;
            for (int m = 0; m <= i; ++m) s += row[m] * e[m];
            z[i] = s;
            row += i + 1;
        }
    }

    int Count() const
    {
        const int k = plan.k;
        const double cut = plan.cut;
        int count = 0;
        switch (plan.rule) {
        case Base_rate_rule::low:
            for (int i = 0; i < k; ++i) count += z[i] < cut;
            break;
        case Base_rate_rule::deviation: {
            double mean = 0;
            for (int i = 0; i < k; ++i) mean += z[i];
            mean /= k;
            for (int i = 0; i < k; ++i) {
                const double d = (z[i] - mean) * plan.inverse_scales[i];
                count += plan.low_tail_only ? d < -cut : std::fabs(d) > cut;
            }
            break;
        }
        case Base_rate_rule::pairwise: {
            const double* scale = plan.inverse_scales.data();
            for (int i = 0; i < k; ++i)
                for (int j = i + 1; j < k; ++j) count += std::fabs((z[i] - z[j]) * *scale++) > cut;
            break;
        }
        }
        return count;
    }

    const Draw_plan& plan;
    std::vector<double> e, z;
    std::vector<long> counts;
};

Draw_plan Plan(const Base_rate_question& q, double cut_z)
{
    const int k = Tests(q);
    Matrix r(k, k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) r(i, j) = q.correlations[i][j];
    // Check_correlation_matrix has passed, so the factor exists; its
    // absence would be a fault of ours, not of the question.
    const auto factor = Cholesky(r);
    if (!factor) throw std::logic_error("no Cholesky factor of a checked correlation matrix");
    const Matrix& l = *factor;
    Draw_plan plan{q.rule, q.tail == Deviation_tail::low, k, cut_z, {}, {}};
    for (int i = 0; i < k; ++i)
        for (int m = 0; m <= i; ++m) plan.factor.push_back(l(i, m));
    for (const double s : Rule_scales(q.correlations, q.rule)) plan.inverse_scales.push_back(1 / s);
    return plan;
}

// The counts of all draws, index = count: blocks handed out in turn to the
// threads, each thread summing its own counts; integer sums do not depend on
// which thread drew which block.
std::vector<long> Simulated_counts(const Base_rate_question& q, const Base_rate_options& options, double cut_z)
{
    const Draw_plan plan = Plan(q, cut_z);
    const int largest = Largest_count(q);
    const long blocks = (options.simulations + Base_rate_draws_per_block - 1) / Base_rate_draws_per_block;
    std::atomic<long> done{0};
    std::mutex lock;
    std::vector<long> counts(static_cast<std::size_t>(largest) + 1, 0);
    Run_shared_blocks(blocks, options.threads, [&](const auto& take, bool report) {
        Block_counter counter(plan, largest);
        for (long b; (b = take()) >= 0;) {
            if (options.cancel && options.cancel->load()) throw EBase_rates_cancelled();
            const long draws = std::min(Base_rate_draws_per_block, options.simulations - b * Base_rate_draws_per_block);
            counter.Run_block(options.seed, b, draws);
            done += draws;
            if (report && options.progress) options.progress(done);
        }
        const std::lock_guard guard(lock);
        for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += counter.Counts()[i];
    });
    return counts;
}

} // namespace

std::vector<double> Rule_scales(const Correlation_rows& r, Base_rate_rule rule)
{
    const int k = static_cast<int>(r.size());
    std::vector<double> scales;
    if (rule == Base_rate_rule::pairwise) {
        for (int i = 0; i < k; ++i)
            for (int j = i + 1; j < k; ++j) scales.push_back(std::sqrt(2 - 2 * r[i][j]));
    } else if (rule == Base_rate_rule::deviation) {
        // [(I - J/k) R (I - J/k)]_ii = r_ii - 2 mean(row i) + mean(R).
        std::vector<double> row_mean(static_cast<std::size_t>(k), 0.0);
        double grand_mean = 0;
        for (int i = 0; i < k; ++i) {
            for (int j = 0; j < k; ++j) row_mean[i] += r[i][j];
            row_mean[i] /= k;
            grand_mean += row_mean[i] / k;
        }
        for (int i = 0; i < k; ++i) scales.push_back(std::sqrt(r[i][i] - 2 * row_mean[i] + grand_mean));
    }
    return scales;
}

Base_rate_result Base_rates(const Base_rate_question& q, const Base_rate_options& options)
{
    Check(q, options);
    Base_rate_result result;
    result.cut_z = Cut_z(q);
    if (auto tails = Exact_tails(q, result.cut_z)) {
        result.exact = true;
        for (std::size_t j = 0; j < tails->size(); ++j)
            result.rows.push_back({static_cast<int>(j) + 1, (*tails)[j], 0});
        return result;
    }
    const std::vector<long> counts = Simulated_counts(q, options, result.cut_z);
    const double n = static_cast<double>(options.simulations);
    result.simulations = options.simulations;
    long at_least = 0;
    result.rows.resize(counts.size() - 1);
    for (std::size_t j = counts.size() - 1; j >= 1; --j) {
        at_least += counts[j];
        const double p = static_cast<double>(at_least) / n;
        result.rows[j - 1] = {static_cast<int>(j), p, std::sqrt(p * (1 - p) / n)};
    }
    return result;
}

Base_rate_row At_least(const Base_rate_result& result, int observed)
{
    if (observed <= 0) return {observed, 1, 0};
    if (observed > static_cast<int>(result.rows.size())) return {observed, 0, 0};
    return result.rows[static_cast<std::size_t>(observed) - 1];
}

} // namespace analysis
