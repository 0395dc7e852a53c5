#pragma once
// What a power calculation is asked: the test, the population the controls
// and the patient come from, the patient's expected scores, the alternative
// and the level. The exact and the simulated power, the sample size search
// and the command-line table all read these.

#include <stdexcept>
#include <string>

#include "alternative.h"

namespace analysis {

enum class Power_test {
    deficit,                           // the single-case t test on one task
    unstandardized_difference,         // on two tasks
    revised_standardized_difference,   // on two tasks
    bayesian_deficit,                  // on one task
    bayesian_standardized_difference,  // on two tasks, standard prior
    bayesian_covariate_deficit,        // on one task, with one covariate
};

// Tests of one task use the X figures only.
bool Is_two_task(Power_test test);
// The test that also takes the covariate's figures.
bool Has_covariate(Power_test test);
// Whether the power is computed exactly or by Monte Carlo simulation.
bool Is_simulated(Power_test test);
// The smallest number of controls the test can run on: 2 for one task, 3
// for two (with two controls the sample correlation is always +-1) and for
// one task with a covariate (its regression leaves n - 2 degrees of
// freedom).
int Smallest_n(Power_test test);

struct Power_question {
    Power_test test = Power_test::deficit;
    Alternative alternative = Alternative::less;
    double alpha = 0.05;
    // The patient's expected scores and the population's means, standard
    // deviations and correlation.
    double case_x = 0, case_y = 0;
    double mean_x = 0, mean_y = 0;
    double sd_x = 1, sd_y = 1;
    double r = 0;
    // With a covariate: its population mean and standard deviation, its
    // correlation with the task, and the patient's (known) value of it.
    double covariate_mean = 0, covariate_sd = 1, covariate_r = 0;
    double case_covariate = 0;
};

// The patient's task score expected from the covariate alone:
// mean + covariate_r sd (case_covariate - covariate_mean) / covariate_sd.
double Predicted_from_covariate(const Power_question& question);

// The expected effect in standard deviations of what the test compares:
// (case - mean) / sd for a deficit; for the unstandardized test the raw
// difference of the deviations over the standard deviation of the
// difference scores; for the standardized difference tests
// (zX - zY) / sqrt(2 - 2r), the last two agreeing when sd_x = sd_y; with a
// covariate, the distance of the expected score from the score predicted
// from the patient's covariate in units of the scatter about that
// prediction, (case - predicted) / (sd sqrt(1 - covariate_r^2)), which is
// the deficit's effect when covariate_r = 0.
double Standardized_effect(const Power_question& question);

// A question the power cannot be computed for: a level or a standard
// deviation out of range, a correlation outside (-1, 1), a figure that is
// not finite, an effect (or the patient's covariate) beyond Max_effect
// standard deviations.
class EPower_argument_error : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Beyond this many standard deviations every test has power 1 to many
// digits; the noncentral t series is not taken there.
inline constexpr double Max_effect = 1000;
// The largest number of controls asked about.
inline constexpr int Max_n = 1'000'000;

// Throws EPower_argument_error when the question cannot be answered.
void Check_question(const Power_question& question);

} // namespace analysis
