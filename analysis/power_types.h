#pragma once
// What a power calculation is asked: the test, the population the controls
// and the patient come from, the patient's expected scores, the alternative
// and the level. The exact and the simulated power, the sample size search
// and the command-line table all read these.

#include <stdexcept>
#include <string>

namespace analysis {

enum class Power_test {
    deficit,                           // the single-case t test on one task
    unstandardized_difference,         // on two tasks
    revised_standardized_difference,   // on two tasks
    bayesian_deficit,                  // on one task
    bayesian_standardized_difference,  // on two tasks, standard prior
};

enum class Alternative { less, greater, two_sided };

// Tests of one task use the X figures only.
bool Is_two_task(Power_test test);
// Whether the power is computed exactly or by Monte Carlo simulation.
bool Is_simulated(Power_test test);
// The smallest number of controls the test can run on: 2 for one task, 3
// for two (with two controls the sample correlation is always +-1).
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
};

// The expected effect in standard deviations of what the test compares:
// (case - mean) / sd for a deficit; for the unstandardized test the raw
// difference of the deviations over the standard deviation of the
// difference scores; for the standardized difference tests
// (zX - zY) / sqrt(2 - 2r). The last two agree when sd_x = sd_y.
double Standardized_effect(const Power_question& question);

// A question the power cannot be computed for: a level or a standard
// deviation out of range, a correlation outside (-1, 1), a figure that is
// not finite, an effect beyond Max_effect standard deviations.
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
