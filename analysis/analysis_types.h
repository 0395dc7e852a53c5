#pragma once
// The figures of one analysis as data: what goes in (the control sample and
// the patient), and what comes out (the tests, their estimates and limits,
// the verdict). The report text, the tables of the command-line program and
// the windows are views of these; nothing here holds text.

#include <optional>

namespace analysis {

enum class Difference_test { unstandardized, revised_standardized };

// The worksheet speaks of the test by an integer: 1 is the unstandardized
// difference test and every other value the revised standardized one.
inline Difference_test Difference_test_of(int test_choice)
{
    return test_choice == 1 ? Difference_test::unstandardized : Difference_test::revised_standardized;
}
inline int Test_choice_of(Difference_test test) { return test == Difference_test::unstandardized ? 1 : 2; }

struct Control_sample {
    double mX = 0, sX = 0, mY = 0, sY = 0, r = 0;
    double sample_size = 0; // as typed, a whole number above 2
    int n = 0;              // the sample size as an integer
};

struct Patient {
    double x = 0, y = 0;
};

struct Inputs {
    Control_sample control;
    Patient patient;
};

// 95% limits in percent, and the noncentrality parameters behind them.
struct Interval {
    double lower = 0, upper = 0;
};
struct Noncentrality_interval {
    long double lower = 0, upper = 0;
};

struct Difference_result {
    Difference_test kind = Difference_test::revised_standardized;
    double t = 0;
    int df = 0;
    double p_one_tailed = 0, p_two_tailed = 0;
    // Percentage of controls with a larger discrepancy than the patient's.
    double estimate = 0;
    // The unstandardized test only: the discrepancy of the raw scores, its
    // variance among the controls, and the limits of the estimate.
    double D = 0, V = 0;
    std::optional<Interval> limits;
    std::optional<Noncentrality_interval> noncentrality;
};

struct Deficit_result {
    double t = 0;
    int df = 0;
    double p = 0; // one-tailed
    // Percentage of controls below the patient's score.
    double estimate = 0;
    Interval limits;
    Noncentrality_interval noncentrality;
};

enum class Verdict { strong_dissociation, classical_dissociation, no_dissociation };

struct Analysis_result {
    Inputs inputs;
    double zX = 0, zY = 0;
    Difference_result difference;
    Deficit_result deficit_x, deficit_y;
    Verdict verdict = Verdict::no_dissociation;
};

} // namespace analysis
