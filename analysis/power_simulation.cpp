#include "power_simulation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bayesian_covariate_deficit.h"
#include "bayesian_tests.h"
#include "covariate_model.h"
#include "random_draws.h"
#include "shared_blocks.h"
#include "single_case_tests.h"

namespace analysis {

namespace {

// A test's p value as the simulation needs it: the one-tailed p on the side
// the patient lies, the side, and the two-tailed p.
struct Test_outcome {
    double toward = 0; // one-tailed, on the patient's side
    bool below = false;
    double two_tailed = 0;
};

double P_value(const Test_outcome& outcome, Alternative alternative)
{
    switch (alternative) {
    case Alternative::less:
        return outcome.below ? outcome.toward : 1 - outcome.toward;
    case Alternative::greater:
        return outcome.below ? 1 - outcome.toward : outcome.toward;
    case Alternative::two_sided:
        break;
    }
    return outcome.two_tailed;
}

// Running mean, variance and co-moment of the controls' scores (the
// updating formulas that keep their digits where the mean is large beside
// the spread).
class Sample_moments {
public:
    void Add(double x, double y)
    {
        ++count;
        const double dx = x - mean_x;
        mean_x += dx / count;
        const double dy = y - mean_y;
        mean_y += dy / count;
        ss_x += dx * (x - mean_x);
        ss_y += dy * (y - mean_y);
        co_xy += dx * (y - mean_y);
    }

    Control_sample Control() const
    {
        Control_sample c;
        c.mX = mean_x;
        c.mY = mean_y;
        c.sX = std::sqrt(ss_x / (count - 1));
        c.sY = std::sqrt(ss_y / (count - 1));
        c.r = co_xy / std::sqrt(ss_x * ss_y);
        c.n = static_cast<int>(count);
        c.sample_size = count;
        return c;
    }

private:
    long count = 0;
    double mean_x = 0, mean_y = 0, ss_x = 0, ss_y = 0, co_xy = 0;
};

// One person from the population: normal on each task, correlated r. With
// a covariate, Y is the covariate, correlated covariate_r with the task.
class Population {
public:
    explicit Population(const Power_question& q)
        : covariate(Has_covariate(q.test)), paired(Is_two_task(q.test) || covariate), mean_x(q.mean_x),
          mean_y(covariate ? q.covariate_mean : q.mean_y), case_x(q.case_x),
          case_y(covariate ? q.case_covariate : q.case_y), sd_x(q.sd_x), sd_y(covariate ? q.covariate_sd : q.sd_y),
          r(covariate ? q.covariate_r : q.r), residual(std::sqrt((1 - r) * (1 + r)))
    {
    }

    Patient Control(Random_draws& random) const { return Draw(random, mean_x, mean_y); }

    // The patient, about the expected scores. A covariate is the patient's
    // own, known value; the task then scatters about the expected score as
    // a control's does about the score its covariate predicts, so that a
    // patient expected at that prediction is rejected at the level alpha.
    Patient Case(Random_draws& random) const
    {
        if (!covariate) return Draw(random, case_x, case_y);
        return {case_x + sd_x * residual * random.Normal(), case_y};
    }

private:
    Patient Draw(Random_draws& random, double centre_x, double centre_y) const
    {
        const double z1 = random.Normal();
        Patient p;
        p.x = centre_x + sd_x * z1;
        if (paired) p.y = centre_y + sd_y * (r * z1 + residual * random.Normal());
        return p;
    }

    bool covariate, paired;
    double mean_x, mean_y, case_x, case_y, sd_x, sd_y, r, residual;
};

// The seed of a Bayesian test's own draws, from the block's stream.
std::uint64_t Draw_seed(Random_draws& random) { return static_cast<std::uint64_t>(random.Uniform() * 0x1p53); }

// The regression of the task (X) on the covariate (Y) in the controls, as
// the deficit analysis fits it from a control sample's summary figures.
Covariate_model Covariate_model_of(const Control_sample& c)
{
    const Control_summary summary = Summary_of_two(c.n, c.mX, c.sX, c.mY, c.sY, c.r);
    try {
        Check_summary(summary);
        return Fit_covariate_model(summary, 0, {1});
    } catch (const ECovariate_model_error&) {
        // Only where the population's figures lie beyond the digits of a
        // double (a standard deviation lost beside its mean), so that the
        // simulated controls come out all alike.
        throw EPower_argument_error("a simulated control sample has no regression on the covariate: the "
                                    "standard deviations are too small beside the means to be represented");
    }
}

// The test's p per the alternative.
double Run_test(const Power_question& q, const Inputs& in, Random_draws& random, int draws)
{
    const Control_sample& c = in.control;
    const Patient& patient = in.patient;
    switch (q.test) {
    case Power_test::revised_standardized_difference: {
        const Difference_result d = Difference_test_of(in, Difference_test::revised_standardized);
        const bool below = (patient.x - c.mX) / c.sX < (patient.y - c.mY) / c.sY;
        return P_value({d.p_one_tailed, below, d.p_two_tailed}, q.alternative);
    }
    case Power_test::bayesian_deficit: {
        const Bayesian_deficit d = Bayesian_deficit_test(c.mX, c.sX, c.n, patient.x, {draws, Draw_seed(random)});
        return P_value({d.p, patient.x < c.mX, 2 * std::min(d.p, 1 - d.p)}, q.alternative);
    }
    case Power_test::bayesian_standardized_difference: {
        const Bayesian_difference d = Bayesian_difference_test(in, {draws, Draw_seed(random)});
        const bool below = (patient.x - c.mX) / c.sX < (patient.y - c.mY) / c.sY;
        return P_value({d.p / 2, below, d.p}, q.alternative);
    }
    case Power_test::bayesian_covariate_deficit:
        // The patient's covariate is in Y.
        return Bayesian_covariate_deficit_test(Covariate_model_of(c), patient.x, {patient.y}, {q.alternative},
                                               {draws, Draw_seed(random)})
            .p;
    case Power_test::deficit:
    case Power_test::unstandardized_difference:
        break;
    }
    throw EPower_argument_error("this test's power is exact, not simulated");
}

// The number of simulations of one block whose p falls below alpha.
long Block_hits(const Power_question& q, int n, const Simulation_options& options, long block, long count)
{
    Random_draws random(Stream_seed(options.seed, static_cast<std::uint64_t>(block)));
    const Population population(q);
    long hits = 0;
    for (long i = 0; i < count; ++i) {
        Sample_moments moments;
        for (int k = 0; k < n; ++k) {
            const Patient control = population.Control(random);
            moments.Add(control.x, control.y);
        }
        Inputs in;
        in.control = moments.Control();
        in.patient = population.Case(random);
        if (Run_test(q, in, random, options.draws) < q.alpha) ++hits;
    }
    return hits;
}

void Check_options(const Power_question& q, int n, const Simulation_options& options)
{
    auto raise_if = [](bool failed, const std::string& what) {
        if (failed) throw EPower_argument_error(what);
    };
    raise_if(!Is_simulated(q.test), "this test's power is exact, not simulated");
    raise_if(n < Smallest_n(q.test) || n > Max_n, "the number of controls must lie between " +
                                                      std::to_string(Smallest_n(q.test)) + " and " +
                                                      std::to_string(Max_n));
    raise_if(options.simulations < 1 || options.simulations > Max_simulations,
             "the number of simulations must lie between 1 and " + std::to_string(Max_simulations));
    raise_if(options.draws < 1 || options.draws > Max_draws,
             "the number of draws must lie between 1 and " + std::to_string(Max_draws));
    raise_if(options.threads < 0, "the number of threads must not be negative");
    Check_question(q);
}

} // namespace

std::uint64_t Stream_seed(std::uint64_t seed, std::uint64_t index)
{
    // The finalizer of a 64-bit splitting generator, applied to the index
    // and then to its mix with the seed.
    auto mix = [](std::uint64_t z) {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    return mix(seed ^ mix(index));
}

Simulated_power Simulate_power(const Power_question& q, int n, const Simulation_options& options,
                               const Simulation_progress& progress)
{
    Check_options(q, n, options);
    const long blocks = (options.simulations + Simulations_per_block - 1) / Simulations_per_block;
    std::vector<long> hits(static_cast<size_t>(blocks));
    std::atomic<long> done{0};
    Run_shared_blocks(blocks, options.threads, [&](const auto& take, bool report) {
        for (long b; (b = take()) >= 0;) {
            const long count = std::min(Simulations_per_block, options.simulations - b * Simulations_per_block);
            hits[static_cast<size_t>(b)] = Block_hits(q, n, options, b, count);
            done += count;
            if (report && progress) progress(done);
        }
    });

    long total = 0;
    for (const long h : hits) total += h;
    Simulated_power result;
    result.simulations = options.simulations;
    result.power = static_cast<double>(total) / static_cast<double>(options.simulations);
    result.se = std::sqrt(result.power * (1 - result.power) / static_cast<double>(options.simulations));
    return result;
}

} // namespace analysis
