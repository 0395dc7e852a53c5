#pragma once
// Power by Monte Carlo simulation, for the tests whose statistic has no
// closed-form law under the alternative: the revised standardized
// difference test, the Bayesian test for a deficit (without and with a
// covariate) and the Bayesian standardized difference test. Each simulation
// draws n + 1 observations from the population (normal on one task,
// bivariate normal with the population correlation on two, or on the task
// and its covariate), puts the expected effect on the last one (the
// patient), runs the same test of the patient against the first n as the
// analysis does, and counts p < alpha. The power is the share counted, with
// its Monte Carlo standard error sqrt(power (1 - power) / simulations).
//
// With a covariate the patient's covariate is the value given, and the
// task scatters about the expected score with the spread of the task about
// the score the covariate predicts, sd sqrt(1 - covariate_r^2): a patient
// expected exactly at that prediction is then a control, found at the rate
// alpha. The controls' regression is fitted from their summary figures and
// tested by the function the deficit analysis calls.
//
// One-tailed p values: the revised standardized test's t takes the sign of
// zX - zY; the Bayesian difference test reports a two-tailed p, whose half
// is taken on the side of the sample's difference (its other side one minus
// that half), which holds while its posterior draws of zDCC keep one sign.
//
// The simulations are cut into blocks of fixed size, each block its own
// random stream derived from the seed and the block's index, the Bayesian
// tests' own seeds drawn from their block's stream; blocks run on any
// number of threads and their counts are summed in block order, so the
// result depends on the seed alone, not on the threads.
//
// Weak where every Monte Carlo estimate is: the standard error falls only
// with the square root of the simulations, and the Bayesian tests' own
// draws add their noise to each p, which blurs the count near alpha.

#include <cstdint>
#include <functional>

#include "analysis_types.h"
#include "power_types.h"

namespace analysis {

inline constexpr long Default_simulations = 10'000;
inline constexpr long Max_simulations = 10'000'000;
// The Bayesian tests' own draws per simulation.
inline constexpr int Default_power_draws = 1'000;
// Fixed, so that the streams do not depend on the threads.
inline constexpr long Simulations_per_block = 100;

struct Simulation_options {
    long simulations = Default_simulations;
    int draws = Default_power_draws;
    std::uint64_t seed = Default_seed;
    // 0: one per core.
    int threads = 0;
};

struct Simulated_power {
    double power = 0;
    double se = 0;
    long simulations = 0;
};

// Called on the calling thread with the simulations finished so far.
using Simulation_progress = std::function<void(long done)>;

// The power with n controls. Throws EPower_argument_error for an exact
// test, an n below Smallest_n or above Max_n, simulations outside 1 to
// Max_simulations, draws outside 1 to Max_draws, a negative number of
// threads, and a question that fails Check_question.
Simulated_power Simulate_power(const Power_question& question, int n, const Simulation_options& options = {},
                               const Simulation_progress& progress = {});

// The seed of stream index of the given seed: a 64-bit mix of the two, so
// that neighbouring indices give unrelated streams.
std::uint64_t Stream_seed(std::uint64_t seed, std::uint64_t index);

} // namespace analysis
