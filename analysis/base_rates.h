#pragma once
// Base rates of abnormal scores across a battery: how many of a healthy
// person's k scores, or of the comparisons between them, a given rule calls
// abnormal, and how often the population reaches each count. The
// population's standardized scores are z ~ N_k(0, R), R the tests'
// correlation matrix. Rules:
//   low        z_i below the cut;
//   deviation  d_i = (z_i - mean(z)) / sd_i, sd_i^2 = [(I - J/k) R (I - J/k)]_ii,
//              abnormal when |d_i| exceeds the two-tailed cut, or d_i lies
//              below minus the one-tailed cut;
//   pairwise   (z_i - z_j) / sqrt(2 - 2 r_ij) for every pair i < j, abnormal
//              when its size exceeds the two-tailed cut.
//
// Exact where a closed form exists, drawn otherwise:
//   low with R = I (k = 1 included): the binomial tail with p = Phi(cut);
//   deviation and pairwise with k = 2: the two deviations are one standard
//   normal value and its negative, the one pair that same value, whatever r;
//   every other case, R = I included for the deviation and pairwise rules
//   (their statistics share the person's mean or a test, so they are not
//   independent), by Monte Carlo: N draws z = L e, L the Cholesky factor of
//   R, e standard normal. The draws are cut into blocks of fixed size, each
//   with its own stream derived from the seed and the block's index; counts
//   are integers summed per thread, so the figures depend on the seed alone,
//   not on the number of threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "analysis_types.h"
#include "correlation_matrix_check.h"

namespace analysis {

enum class Base_rate_rule { low, deviation, pairwise };
// A percentage of the population, or a standardized score. For the
// deviation and pairwise rules a z cut's size is taken, its sign ignored:
// those rules measure how far apart scores lie.
enum class Cut_kind { percent, z };
enum class Deviation_tail { two, low };

inline constexpr int Max_base_rate_tests = 60;
inline constexpr long Default_base_rate_simulations = 1'000'000;
inline constexpr long Max_base_rate_simulations = 100'000'000;
// Fixed, so that the streams do not depend on the threads.
inline constexpr long Base_rate_draws_per_block = 10'000;

struct Base_rate_question {
    Correlation_rows correlations;
    Base_rate_rule rule = Base_rate_rule::low;
    Cut_kind cut_kind = Cut_kind::percent;
    double cut = 5;
    // Read by the deviation rule only.
    Deviation_tail tail = Deviation_tail::two;
};

struct Base_rate_options {
    long simulations = Default_base_rate_simulations;
    std::uint64_t seed = Default_seed;
    // 0: one per core.
    int threads = 0;
    // Called on the calling thread with the draws finished so far.
    std::function<void(long done)> progress;
    // Checked between blocks; when set, Base_rates throws EBase_rates_cancelled.
    const std::atomic<bool>* cancel = nullptr;
};

// P(count >= count_at_least) with its Monte Carlo standard error
// sqrt(p (1 - p) / N); 0 when exact.
struct Base_rate_row {
    int count_at_least = 0;
    double p = 0;
    double se = 0;

    bool operator==(const Base_rate_row&) const = default;
};

struct Base_rate_result {
    // One row for every count from 1 to the largest possible (k, or
    // k (k - 1) / 2 for the pairwise rule), in that order.
    std::vector<Base_rate_row> rows;
    bool exact = false;
    // The draws made; 0 when exact.
    long simulations = 0;
    // The cut on the rule's own scale: z_i < cut_z for the low rule, the
    // size |d| > cut_z (or d < -cut_z) for the others.
    double cut_z = 0;
};

enum class Base_rate_fault {
    matrix,              // see Base_rate_error::matrix
    too_many_tests,      // more than Max_base_rate_tests
    rule_needs_two_tests, // deviation and pairwise with one test
    cut_out_of_range,    // a percentage outside (0, 100), a z cut not finite
    simulations_out_of_range,
    negative_threads,
};

class EBase_rate_error : public std::invalid_argument {
public:
    explicit EBase_rate_error(Base_rate_fault fault, std::optional<Correlation_problem> matrix = std::nullopt)
        : std::invalid_argument("base rate question refused"), fault(fault), matrix(matrix)
    {
    }
    Base_rate_fault fault;
    std::optional<Correlation_problem> matrix;
};

class EBase_rates_cancelled : public std::runtime_error {
public:
    EBase_rates_cancelled() : std::runtime_error("base rates cancelled") {}
};

// Throws EBase_rate_error for a question or options it refuses, and
// EBase_rates_cancelled when the cancel flag is set during the draws.
Base_rate_result Base_rates(const Base_rate_question& question, const Base_rate_options& options = {});

// The row for an observed count: P(count >= observed), 1 with se 0 for a
// count of 0 or less, 0 with se 0 beyond the largest possible count.
Base_rate_row At_least(const Base_rate_result& result, int observed);

// The scale each rule's statistic is divided by: sd_i for the deviation
// rule (k values), sqrt(2 - 2 r_ij) for the pairwise rule (pairs in the
// order (0,1), (0,2), ..., (1,2), ...), none for the low rule. R must have
// passed Check_correlation_matrix.
std::vector<double> Rule_scales(const Correlation_rows& r, Base_rate_rule rule);

} // namespace analysis
