#pragma once
// One sentence per result as journals report it, in English or German, for a
// clinician to paste into a report: the deficit test (with or without
// covariates), the change between two sessions, the dissociation and the
// power of a test or the controls it needs. The figures come in plain
// structs, as the tables hold them; the sentences only word and round them
// (sentence_numbers.h: both languages print the same figures, German with
// the decimal comma of the program's German report).
//
// Which side a sentence speaks of: a one-tailed test names the side it tests
// (less: below, greater: above), a two-tailed one the side of t. The
// percentage of controls is quoted on that side: the table's percentage
// below the patient for "below", its complement (and the limits swapped) for
// "above", so that "an estimated 0.9 % would score higher" reads as the
// patient's rarity either way. Significance is p < alpha on the unrounded p.
//
// A missing figure is never printed: a percentage that is NaN leaves its
// clause out, a missing limit leaves the interval to the other limit
// ("upper 95 % limit 4.4 %"). Without t, df or p (not finite) there is no
// sentence: the functions return an empty string.

#include <string>
#include <vector>

#include "alternative.h"
#include "analysis_types.h"
#include "power_types.h"
#include "sample_size_search.h"
#include "sentence_numbers.h"

namespace series {

// A t test's figures; p is per the test's alternative.
struct T_figures {
    double t = 0;
    int df = 0;
    double p = 0;
};

// The percentage of the control population below the patient, with the
// limits of its interval at the given level (NaN where missing).
struct Percentage_figures {
    double value = 0, lower = 0, upper = 0;
    double level = 0.95;
};

// A score's test against its reference (the controls' mean, or the score
// predicted for the patient), and the percentage of the control population
// below the patient: for a change, controls with a lower retest given the
// baseline.
struct Score_test {
    T_figures test;
    analysis::Alternative alternative = analysis::Alternative::less;
    double alpha = 0.05;
    Percentage_figures below;
};

struct Deficit_figures {
    double score = 0;
    // Without covariates: the controls' mean and standard deviation.
    double mean = 0, sd = 0;
    int n = 0;
    // With covariates: their names and the score predicted from them.
    std::vector<std::string> covariates = {};
    double predicted = 0;
    Score_test result;
};

// The exact test of the change between two sessions: the retest against the
// score predicted from the baseline by the controls' regression.
struct Change_figures {
    double baseline = 0, retest = 0, predicted = 0;
    int n = 0;
    Score_test result;
};

struct Dissociation_figures {
    std::string task_x = "X", task_y = "Y";
    T_figures deficit_x, deficit_y; // one-tailed
    analysis::Difference_test difference_test = analysis::Difference_test::revised_standardized;
    T_figures difference; // two-tailed
    analysis::Verdict verdict = analysis::Verdict::no_dissociation;
    double alpha = 0.05;
};

// The power of a test with n controls for an expected effect in standard
// deviations (analysis::Standardized_effect).
struct Power_figures {
    analysis::Power_test test = analysis::Power_test::deficit;
    analysis::Alternative alternative = analysis::Alternative::less;
    double alpha = 0.05;
    double effect = 0;
    int n = 0;
    double power = 0;
};

// The controls a test needs for a target power: the last n a search tried,
// its power, and why the search stopped there.
struct Sample_size_figures {
    Power_figures last;
    double target = 0.8;
    analysis::Search_stop stop = analysis::Search_stop::reached;
};

std::string Deficit_sentence(const Deficit_figures& figures, Language language);
std::string Change_sentence(const Change_figures& figures, Language language);
std::string Dissociation_sentence(const Dissociation_figures& figures, Language language);
std::string Power_sentence(const Power_figures& figures, Language language);
std::string Sample_size_sentence(const Sample_size_figures& figures, Language language);

} // namespace series
