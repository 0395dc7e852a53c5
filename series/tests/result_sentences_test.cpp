/*
 * Checks the English and German result sentences for deficit, change, dissociation, power and
 * sample-size figures. Each builder makes a figures struct, binds it to its renderer through Of,
 * and pairs it with the exact expected text in both languages. Two parameterized tests run over
 * every case: one compares the text exactly, and the other checks that both languages quote the
 * same numbers and never print "nan". A figure set to NaN shows which clause is dropped, or
 * whether the whole sentence comes out empty.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "result_sentences.h"

namespace {

using namespace series;
using analysis::Alternative;
using analysis::Difference_test;
using analysis::Power_test;
using analysis::Search_stop;
using analysis::Verdict;

// Marks a figure as absent; the cases use it to show which clause, or whole sentence, is left out.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// One sentence case; render already holds its figures, so only the language varies, and empty en
// and de mean no sentence is expected.
struct Sentence_case {
    std::string name;
    std::function<std::string(Language)> render;
    std::string en, de;
};

// The controls of the journal example: 20 controls with mean 100 and SD 15.
Deficit_figures Low_score()
{
    // result.test holds t, df and p, and below holds the percentage with its lower and upper
    // limit. Alternative and alpha keep their defaults, which the expected text reads as a
    // one-tailed test for a score below. For example, p 0.008667 prints as ".009", and 0.8667,
    // 0.0321, 4.4123 print as "0.9 % (95 % CI 0.0 % to 4.4 %)".
    return {.score = 60, .mean = 100, .sd = 15, .n = 20,
            .result = {.test = {-2.6020, 19, 0.008667}, .below = {0.8667, 0.0321, 4.4123}}};
}

// Keeps the controls of Low_score with a score of 85.5 and t -0.9; the caller picks the
// alternative and p, so one set of figures serves the one- and two-tailed not-significant cases.
Deficit_figures Middling_score(Alternative alternative, double p)
{
    Deficit_figures f = Low_score();
    f.score = 85.5;
    // Positional order is test, alternative, alpha, below; this replaces the whole result,
    // including the percentages, which print as "19.0 %" and "8.1 % to 33.5 %".
    f.result = {{-0.9, 19, p}, alternative, 0.05, {19.0, 8.123, 33.456}};
    return f;
}

// Figures is deduced from both the renderer and the value; the lambda captures figures by copy, so
// each case owns its data after the builder returns.
template <class Figures>
std::function<std::string(Language)> Of(std::string (*sentence)(const Figures&, Language), Figures figures)
{
    return [=](Language language) { return sentence(figures, language); };
}

std::vector<Sentence_case> Deficit_cases()
{
    // Same figures mirrored upward. Under Alternative::greater the expected text quotes the share
    // above, 100 minus each value, with the limits swapped. For example, 99.1333 gives 0.9 %, and
    // the limits 99.9679 and 95.5877 give "0.0 % to 4.4 %", the same wording as the below case.
    Deficit_figures above = Low_score();
    above.score = 140;
    above.result.test.t = 2.6020;
    above.result.alternative = Alternative::greater;
    above.result.below = {99.1333, 95.5877, 99.9679};

    // Two-sided with an upper limit of NaN, so only one bound is quoted: 100 - 99.9 = "upper 95 %
    // limit 0.1 %". Also shows p 0.00006 printed as "p < .001". Controls print with up to two
    // decimals and no trailing zeros (100.333 as 100.33, 12.5, 100), unlike percentages, which
    // keep one decimal.
    const Deficit_figures far_above = {
        .score = 160.25, .mean = 100.333, .sd = 12.5, .n = 30,
        .result = {{4.6789, 29, 0.00006}, Alternative::two_sided, 0.05, {99.997, 99.9, NaN}}};

    // With covariates the comparison is against predicted (72.4) rather than the mean and SD. The
    // names are joined as "age and education", and df 17 is taken from the figures, not from n.
    Deficit_figures covariates = Low_score();
    covariates.covariates = {"age", "education"};
    covariates.predicted = 72.4;
    covariates.result.test = {-2.1034, 17, 0.02534};
    covariates.result.below = {2.534, 0.4, 8.1};

    // With no percentage the whole clause after the test drops out and the sentence ends at
    // "(one-tailed)."
    Deficit_figures no_percentage = Low_score();
    no_percentage.result.below.value = NaN;

    // Tested for a score above while t is negative, so p 0.99971 prints as "p > .999". With lower
    // NaN, the remaining upper limit 4.4123 becomes a lower limit of the share above: 100 - 4.4123
    // = "lower 95 % limit 95.6 %", and 100 - 0.8667 gives 99.1 %.
    Deficit_figures wrong_side = Low_score();
    wrong_side.result.alternative = Alternative::greater;
    wrong_side.result.test.p = 0.99971;
    wrong_side.result.below.lower = NaN;

    Deficit_figures no_test = Low_score();
    // Without t there is no sentence at all, in either language.
    no_test.result.test.t = NaN;

    return {
        {"below_significant", Of(Deficit_sentence, Low_score()),
         "The patient's score (60) was significantly below the controls' (M = 100, SD = 15, n = 20), t(19) = -2.60, "
         "p = .009 (one-tailed); an estimated 0.9 % of the control population would score lower "
         "(95 % CI 0.0 % to 4.4 %).",
         "Der Wert des Patienten (60) lag signifikant unter dem der Kontrollpersonen (M = 100; SD = 15; n = 20), "
         "t(19) = -2,60; p = 0,009 (einseitig); schätzungsweise 0,9 % der Kontrollpopulation würden einen niedrigeren "
         "Wert erzielen (95-%-KI 0,0 % bis 4,4 %)."},
        {"below_not_significant", Of(Deficit_sentence, Middling_score(Alternative::less, 0.19)),
         "The patient's score (85.5) was not significantly below the controls' (M = 100, SD = 15, n = 20), "
         "t(19) = -0.90, p = .190 (one-tailed); an estimated 19.0 % of the control population would score lower "
         "(95 % CI 8.1 % to 33.5 %).",
         "Der Wert des Patienten (85,5) lag nicht signifikant unter dem der Kontrollpersonen (M = 100; SD = 15; "
         "n = 20), t(19) = -0,90; p = 0,190 (einseitig); schätzungsweise 19,0 % der Kontrollpopulation würden einen "
         "niedrigeren Wert erzielen (95-%-KI 8,1 % bis 33,5 %)."},
        {"above_for_greater_quotes_the_share_above", Of(Deficit_sentence, above),
         "The patient's score (140) was significantly above the controls' (M = 100, SD = 15, n = 20), t(19) = 2.60, "
         "p = .009 (one-tailed); an estimated 0.9 % of the control population would score higher "
         "(95 % CI 0.0 % to 4.4 %).",
         "Der Wert des Patienten (140) lag signifikant über dem der Kontrollpersonen (M = 100; SD = 15; n = 20), "
         "t(19) = 2,60; p = 0,009 (einseitig); schätzungsweise 0,9 % der Kontrollpopulation würden einen höheren Wert "
         "erzielen (95-%-KI 0,0 % bis 4,4 %)."},
        {"two_tailed_not_significant", Of(Deficit_sentence, Middling_score(Alternative::two_sided, 0.38)),
         "The patient's score (85.5) did not differ significantly from the controls' (M = 100, SD = 15, n = 20), "
         "t(19) = -0.90, p = .380 (two-tailed); an estimated 19.0 % of the control population would score lower "
         "(95 % CI 8.1 % to 33.5 %).",
         "Der Wert des Patienten (85,5) unterschied sich nicht signifikant von dem der Kontrollpersonen (M = 100; "
         "SD = 15; n = 20), t(19) = -0,90; p = 0,380 (zweiseitig); schätzungsweise 19,0 % der Kontrollpopulation "
         "würden einen niedrigeren Wert erzielen (95-%-KI 8,1 % bis 33,5 %)."},
        {"two_tailed_above_with_one_limit", Of(Deficit_sentence, far_above),
         "The patient's score (160.25) was significantly above the controls' (M = 100.33, SD = 12.5, n = 30), "
         "t(29) = 4.68, p < .001 (two-tailed); an estimated 0.0 % of the control population would score higher "
         "(upper 95 % limit 0.1 %).",
         "Der Wert des Patienten (160,25) lag signifikant über dem der Kontrollpersonen (M = 100,33; SD = 12,5; "
         "n = 30), t(29) = 4,68; p < 0,001 (zweiseitig); schätzungsweise 0,0 % der Kontrollpopulation würden einen "
         "höheren Wert erzielen (obere 95-%-Grenze 0,1 %)."},
        {"with_covariates", Of(Deficit_sentence, covariates),
         "The patient's score (60) was significantly below the score predicted from age and education (72.4, from "
         "n = 20 controls), t(17) = -2.10, p = .025 (one-tailed); an estimated 2.5 % of the control population with "
         "the patient's values of age and education would score lower (95 % CI 0.4 % to 8.1 %).",
         "Der Wert des Patienten (60) lag signifikant unter dem aus age und education vorhergesagten Wert (72,4; aus "
         "n = 20 Kontrollpersonen), t(17) = -2,10; p = 0,025 (einseitig); schätzungsweise 2,5 % der "
         "Kontrollpopulation mit denselben Werten in age und education wie der Patient würden einen niedrigeren Wert "
         "erzielen (95-%-KI 0,4 % bis 8,1 %)."},
        {"no_percentage", Of(Deficit_sentence, no_percentage),
         "The patient's score (60) was significantly below the controls' (M = 100, SD = 15, n = 20), t(19) = -2.60, "
         "p = .009 (one-tailed).",
         "Der Wert des Patienten (60) lag signifikant unter dem der Kontrollpersonen (M = 100; SD = 15; n = 20), "
         "t(19) = -2,60; p = 0,009 (einseitig)."},
        {"tested_on_the_other_side", Of(Deficit_sentence, wrong_side),
         "The patient's score (60) was not significantly above the controls' (M = 100, SD = 15, n = 20), "
         "t(19) = -2.60, p > .999 (one-tailed); an estimated 99.1 % of the control population would score higher "
         "(lower 95 % limit 95.6 %).",
         "Der Wert des Patienten (60) lag nicht signifikant über dem der Kontrollpersonen (M = 100; SD = 15; n = 20), "
         "t(19) = -2,60; p > 0,999 (einseitig); schätzungsweise 99,1 % der Kontrollpopulation würden einen höheren "
         "Wert erzielen (untere 95-%-Grenze 95,6 %)."},
        {"no_test_no_sentence", Of(Deficit_sentence, no_test), "", ""},
    };
}

// A retest 17 points under baseline, with predicted 98.4 and df 28. The percentage 1.418 with
// limits 0.3 and 4.2 prints as "1.4 % ... larger decline (95 % CI 0.3 % to 4.2 %)".
Change_figures Decline()
{
    return {.baseline = 102, .retest = 85, .predicted = 98.4, .n = 30,
            .result = {.test = {-2.3123, 28, 0.01418}, .below = {1.418, 0.3, 4.2}}};
}

std::vector<Sentence_case> Change_cases()
{
    // A gain tested with greater. As in the deficit case, the share quoted is 100 minus each
    // figure with the limits swapped: 88.0 gives 12.0 %, and 95.3 and 75.5 give "4.7 % to 24.5 %".
    const Change_figures gain = {.baseline = 95, .retest = 110, .predicted = 104.6, .n = 30,
                                 .result = {{1.2, 28, 0.12}, Alternative::greater, 0.05, {88.0, 75.5, 95.3}}};
    Change_figures two_tailed_gain = gain;
    // Both limits NaN, so the interval is left out; 100 - 99.92 prints as 0.1 %, and p 0.0016 as
    // ".002".
    two_tailed_gain.result = {{3.5, 28, 0.0016}, Alternative::two_sided, 0.05, {99.92, NaN, NaN}};

    // Without a predicted retest score no sentence is produced.
    Change_figures no_prediction = Decline();
    no_prediction.predicted = NaN;

    return {
        {"decline_significant", Of(Change_sentence, Decline()),
         "The patient's score at the second session (85; first session 102) was significantly below the score "
         "predicted from the first session (98.4, from n = 30 controls tested twice), t(28) = -2.31, p = .014 "
         "(one-tailed); an estimated 1.4 % of the control population would show a larger decline "
         "(95 % CI 0.3 % to 4.2 %).",
         "Der Wert des Patienten am zweiten Termin (85; erster Termin 102) lag signifikant unter dem aus dem ersten "
         "Termin vorhergesagten Wert (98,4; aus n = 30 zweimal getesteten Kontrollpersonen), t(28) = -2,31; "
         "p = 0,014 (einseitig); schätzungsweise 1,4 % der Kontrollpopulation würden eine stärkere Abnahme zeigen "
         "(95-%-KI 0,3 % bis 4,2 %)."},
        {"gain_not_significant", Of(Change_sentence, gain),
         "The patient's score at the second session (110; first session 95) was not significantly above the score "
         "predicted from the first session (104.6, from n = 30 controls tested twice), t(28) = 1.20, p = .120 "
         "(one-tailed); an estimated 12.0 % of the control population would show a larger gain "
         "(95 % CI 4.7 % to 24.5 %).",
         "Der Wert des Patienten am zweiten Termin (110; erster Termin 95) lag nicht signifikant über dem aus dem "
         "ersten Termin vorhergesagten Wert (104,6; aus n = 30 zweimal getesteten Kontrollpersonen), t(28) = 1,20; "
         "p = 0,120 (einseitig); schätzungsweise 12,0 % der Kontrollpopulation würden eine stärkere Zunahme zeigen "
         "(95-%-KI 4,7 % bis 24,5 %)."},
        {"two_tailed_gain_without_limits", Of(Change_sentence, two_tailed_gain),
         "The patient's score at the second session (110; first session 95) was significantly above the score "
         "predicted from the first session (104.6, from n = 30 controls tested twice), t(28) = 3.50, p = .002 "
         "(two-tailed); an estimated 0.1 % of the control population would show a larger gain.",
         "Der Wert des Patienten am zweiten Termin (110; erster Termin 95) lag signifikant über dem aus dem ersten "
         "Termin vorhergesagten Wert (104,6; aus n = 30 zweimal getesteten Kontrollpersonen), t(28) = 3,50; "
         "p = 0,002 (zweiseitig); schätzungsweise 0,1 % der Kontrollpopulation würden eine stärkere Zunahme zeigen."},
        {"no_prediction_no_sentence", Of(Change_sentence, no_prediction), "", ""},
    };
}

// A deficit on a task is read from its own one-tailed t figures, and the discrepancy from the
// difference figures, which the text calls two-tailed.
std::vector<Sentence_case> Dissociation_cases()
{
    const T_figures deficit = {-2.6020, 19, 0.008667}, no_deficit = {-1.0, 19, 0.165};

    // Unnamed tasks print as X and Y, and the difference test left at its default is worded as the
    // revised standardized difference test.
    const Dissociation_figures classical = {.deficit_x = deficit,
                                            .deficit_y = {-0.8, 19, 0.2167},
                                            .difference = {-2.2, 19, 0.0403},
                                            .verdict = Verdict::classical_dissociation};
    // Positional order: task names, deficit_x, deficit_y, difference test, difference figures,
    // verdict. Named tasks replace X and Y, and p 0.0002 prints as "p < .001".
    const Dissociation_figures strong = {"naming", "reading", {-4.1, 24, 0.0002}, {-2.0, 24, 0.0286},
                                         Difference_test::unstandardized, {-2.3, 24, 0.0307},
                                         Verdict::strong_dissociation};
    // The verdict keeps its default, which the expected text renders as the none_en or none_de
    // ending; the wording "no deficit on X but a deficit on Y" matches p .165 against .009.
    const Dissociation_figures only_y = {.deficit_x = no_deficit, .deficit_y = deficit, .difference = {1.5, 19, 0.15}};
    const Dissociation_figures neither = {
        .deficit_x = no_deficit, .deficit_y = {-0.5, 19, 0.3114}, .difference = {-0.4, 19, 0.6937}};

    // A missing difference p drops the whole sentence even though both deficit tests are present.
    Dissociation_figures no_difference = classical;
    no_difference.difference.p = NaN;

    // Shared endings for the cases whose verdict is left at its default; both are appended after
    // the closing parenthesis of the difference test.
    const std::string none_en =
        "; the pattern meets the criteria for neither a classical nor a strong dissociation.";
    const std::string none_de =
        "; das Muster erfüllt weder die Kriterien einer klassischen noch die einer starken Dissoziation.";
    return {
        {"classical", Of(Dissociation_sentence, classical),
         "The patient showed a deficit on X (t(19) = -2.60, p = .009, one-tailed) but not on Y (t(19) = -0.80, "
         "p = .217, one-tailed), and the discrepancy between the tasks was significant on the revised standardized "
         "difference test (t(19) = -2.20, p = .040, two-tailed); the pattern meets the criteria for a classical "
         "dissociation.",
         "Der Patient zeigte ein Defizit in X (t(19) = -2,60; p = 0,009; einseitig), nicht aber in Y (t(19) = -0,80; "
         "p = 0,217; einseitig), und die Diskrepanz zwischen den Aufgaben war im revidierten standardisierten "
         "Differenztest signifikant (t(19) = -2,20; p = 0,040; zweiseitig); das Muster erfüllt die Kriterien einer "
         "klassischen Dissoziation."},
        {"strong_on_named_tasks", Of(Dissociation_sentence, strong),
         "The patient showed deficits on both naming (t(24) = -4.10, p < .001, one-tailed) and reading "
         "(t(24) = -2.00, p = .029, one-tailed), and the discrepancy between the tasks was significant on the "
         "unstandardized difference test (t(24) = -2.30, p = .031, two-tailed); the pattern meets the criteria for a "
         "strong dissociation.",
         "Der Patient zeigte Defizite sowohl in naming (t(24) = -4,10; p < 0,001; einseitig) als auch in reading "
         "(t(24) = -2,00; p = 0,029; einseitig), und die Diskrepanz zwischen den Aufgaben war im unstandardisierten "
         "Differenztest signifikant (t(24) = -2,30; p = 0,031; zweiseitig); das Muster erfüllt die Kriterien einer "
         "starken Dissoziation."},
        {"deficit_on_y_only", Of(Dissociation_sentence, only_y),
         "The patient showed no deficit on X (t(19) = -1.00, p = .165, one-tailed) but a deficit on Y "
         "(t(19) = -2.60, p = .009, one-tailed), and the discrepancy between the tasks was not significant on the "
         "revised standardized difference test (t(19) = 1.50, p = .150, two-tailed)" + none_en,
         "Der Patient zeigte kein Defizit in X (t(19) = -1,00; p = 0,165; einseitig), wohl aber in Y "
         "(t(19) = -2,60; p = 0,009; einseitig), und die Diskrepanz zwischen den Aufgaben war im revidierten "
         "standardisierten Differenztest nicht signifikant (t(19) = 1,50; p = 0,150; zweiseitig)" + none_de},
        {"no_deficit", Of(Dissociation_sentence, neither),
         "The patient showed a deficit on neither X (t(19) = -1.00, p = .165, one-tailed) nor Y (t(19) = -0.50, "
         "p = .311, one-tailed), and the discrepancy between the tasks was not significant on the revised "
         "standardized difference test (t(19) = -0.40, p = .694, two-tailed)" + none_en,
         "Der Patient zeigte weder in X (t(19) = -1,00; p = 0,165; einseitig) noch in Y (t(19) = -0,50; p = 0,311; "
         "einseitig) ein Defizit, und die Diskrepanz zwischen den Aufgaben war im revidierten standardisierten "
         "Differenztest nicht signifikant (t(19) = -0,40; p = 0,694; zweiseitig)" + none_de},
        {"no_difference_test_no_sentence", Of(Dissociation_sentence, no_difference), "", ""},
    };
}

// Test, alternative and alpha keep their defaults, rendered as the one-tailed single-case t test
// for a deficit at α = .05. The effect -2 prints as "2.00 SD below", and power 0.8127 as ".81".
Power_figures Deficit_power() { return {.effect = -2, .n = 20, .power = 0.8127}; }

std::vector<Sentence_case> Power_cases()
{
    // Positional order: test, alternative, alpha, effect, n, power. Power 0.9996 is quoted as
    // "above .99" rather than rounded up, and the positive effect 1.5 as "1.50 SD above" the mean
    // discrepancy.
    const Power_figures difference = {Power_test::revised_standardized_difference, Alternative::two_sided, 0.01, 1.5,
                                      40, 0.9996};
    // For the covariate test the effect is measured from the score predicted from the covariate,
    // not from the controls' mean.
    const Power_figures covariate = {Power_test::bayesian_covariate_deficit, Alternative::less, 0.05, -1.25, 15,
                                     0.4321};

    return {
        {"deficit", Of(Power_sentence, Deficit_power()),
         "With n = 20 controls, the single-case t test for a deficit (one-tailed, \u03b1 = .05) has a power of .81 to "
         "detect a patient 2.00 SD below the controls' mean.",
         "Mit n = 20 Kontrollpersonen hat der Einzelfall-t-Test auf ein Defizit (einseitig, \u03b1 = 0,05) eine "
         "Teststärke von 0,81, einen Patienten, dessen Wert 2,00 SD unter dem Mittelwert der Kontrollpersonen liegt, "
         "zu erkennen."},
        {"difference_near_one", Of(Power_sentence, difference),
         "With n = 40 controls, the revised standardized difference test (two-tailed, \u03b1 = .01) has a power "
         "above .99 to detect a patient whose discrepancy between the tasks lies 1.50 SD above the controls' mean "
         "discrepancy.",
         "Mit n = 40 Kontrollpersonen hat der revidierte standardisierte Differenztest (zweiseitig, \u03b1 = 0,01) "
         "eine Teststärke über 0,99, einen Patienten, dessen Diskrepanz zwischen den Aufgaben 1,50 SD über der "
         "mittleren Diskrepanz der Kontrollpersonen liegt, zu erkennen."},
        {"covariate", Of(Power_sentence, covariate),
         "With n = 15 controls, the Bayesian test for a deficit with a covariate (one-tailed, \u03b1 = .05) has a "
         "power of .43 to detect a patient 1.25 SD below the score predicted from the covariate.",
         "Mit n = 15 Kontrollpersonen hat der Bayes-Test auf ein Defizit mit Kovariate (einseitig, \u03b1 = 0,05) eine "
         "Teststärke von 0,43, einen Patienten, dessen Wert 1,25 SD unter dem aus der Kovariate vorhergesagten Wert "
         "liegt, zu erkennen."},
    };
}

// Each figure set holds the last power figures tried, the target power and why the search stopped.
std::vector<Sentence_case> Sample_size_cases()
{
    // Only last is set, so the target power and the stop reason keep their defaults; the expected
    // text reads them as a target of .80 that was reached at n = 14 with power .81.
    const Sample_size_figures reached = {.last = {.effect = -2, .n = 14, .power = 0.8134}};
    // Stopped with Search_stop::gain_too_small: the target .90 was missed and power "levels off at
    // .62 with n = 40".
    const Sample_size_figures levels_off = {
        {Power_test::unstandardized_difference, Alternative::less, 0.05, -1, 40, 0.6234}, 0.9,
        Search_stop::gain_too_small};
    // Stopped with Search_stop::largest_n, worded as "does not reach ... even with n = 1000000";
    // power 0.2011 prints as ".20".
    const Sample_size_figures largest = {{.effect = -0.5, .n = 1000000, .power = 0.2011}, 0.8, Search_stop::largest_n};

    return {
        {"reached", Of(Sample_size_sentence, reached),
         "To detect a patient 2.00 SD below the controls' mean, the single-case t test for a deficit (one-tailed, "
         "\u03b1 = .05) needs n = 14 controls for a power of .80; its power is then .81.",
         "Um einen Patienten, dessen Wert 2,00 SD unter dem Mittelwert der Kontrollpersonen liegt, zu erkennen, "
         "braucht der Einzelfall-t-Test auf ein Defizit (einseitig, \u03b1 = 0,05) für eine Teststärke von 0,80 "
         "n = 14 Kontrollpersonen; seine Teststärke beträgt dann 0,81."},
        {"levels_off", Of(Sample_size_sentence, levels_off),
         "To detect a patient whose discrepancy between the tasks lies 1.00 SD below the controls' mean discrepancy, "
         "the unstandardized difference test (one-tailed, \u03b1 = .05) does not reach a power of .90: its power "
         "levels off at .62 with n = 40 controls.",
         "Um einen Patienten, dessen Diskrepanz zwischen den Aufgaben 1,00 SD unter der mittleren Diskrepanz der "
         "Kontrollpersonen liegt, zu erkennen, erreicht der unstandardisierte Differenztest (einseitig, "
         "\u03b1 = 0,05) keine Teststärke von 0,90: seine Teststärke flacht bei 0,62 mit n = 40 Kontrollpersonen ab."},
        {"largest_n", Of(Sample_size_sentence, largest),
         "To detect a patient 0.50 SD below the controls' mean, the single-case t test for a deficit (one-tailed, "
         "\u03b1 = .05) does not reach a power of .80 even with n = 1000000 controls; its power there is .20.",
         "Um einen Patienten, dessen Wert 0,50 SD unter dem Mittelwert der Kontrollpersonen liegt, zu erkennen, "
         "erreicht der Einzelfall-t-Test auf ein Defizit (einseitig, \u03b1 = 0,05) auch mit n = 1000000 "
         "Kontrollpersonen keine Teststärke von 0,80; seine Teststärke beträgt dort 0,20."},
    };
}

// Empty fixture that carries Sentence_case to both parameterized tests below.
class Sentence_test : public testing::TestWithParam<Sentence_case> {};

// Exact comparison, so any change in wording, spacing or rounding in either language fails here.
TEST_P(Sentence_test, ReadsAsExpected)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.render(Language::en), c.en);
    EXPECT_EQ(c.render(Language::de), c.de);
}

// The figures of a sentence, in order of size: English writes ".009",
// German "0,009".
std::vector<double> Figures_in(const std::string& text, Language language)
{
    // English allows a bare ".009" without a leading digit; German matches a comma decimal. The
    // English pattern has no comma, so clause commas never join two figures.
    const std::regex number = language == Language::en ? std::regex(R"(-?(\d+(\.\d+)?|\.\d+))")
                                                       : std::regex(R"(-?\d+(,\d+)?)");
    std::vector<double> figures;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
        std::string figure = it->str();
        // The comma is swapped for a point because strtod reads a point decimal in the default C
        // locale; English matches pass through unchanged.
        std::replace(figure.begin(), figure.end(), ',', '.');
        figures.push_back(std::strtod(figure.c_str(), nullptr));
    }
    // Sorting makes the check independent of word order, since German places figures differently,
    // e.g. "0,80 n = 14" against "n = 14 ... .80".
    std::sort(figures.begin(), figures.end());
    return figures;
}

TEST_P(Sentence_test, BothLanguagesQuoteTheSameFigures)
{
    const auto& c = GetParam();
    const std::string en = c.render(Language::en), de = c.render(Language::de);
    // Compares every figure, including df, n and the 95 of the interval; both lists are empty for
    // the no-sentence cases.
    EXPECT_EQ(Figures_in(en, Language::en), Figures_in(de, Language::de)) << en << "\n" << de;
    // A NaN that leaked into a number would print as "nan", so its absence shows every missing
    // figure was left out rather than printed.
    EXPECT_EQ(en.find("nan"), std::string::npos);
    EXPECT_EQ(de.find("nan"), std::string::npos);
}

// Case names must be unique within each builder and use only letters, digits and underscores to be
// valid gtest names.
std::string Case_name(const testing::TestParamInfo<Sentence_case>& info) { return info.param.name; }

// Each builder runs once when the tests are registered; the suite prefix keeps names apart across
// the five groups.
INSTANTIATE_TEST_SUITE_P(Deficit, Sentence_test, testing::ValuesIn(Deficit_cases()), Case_name);
INSTANTIATE_TEST_SUITE_P(Change, Sentence_test, testing::ValuesIn(Change_cases()), Case_name);
INSTANTIATE_TEST_SUITE_P(Dissociation, Sentence_test, testing::ValuesIn(Dissociation_cases()), Case_name);
INSTANTIATE_TEST_SUITE_P(Power, Sentence_test, testing::ValuesIn(Power_cases()), Case_name);
INSTANTIATE_TEST_SUITE_P(Sample_size, Sentence_test, testing::ValuesIn(Sample_size_cases()), Case_name);

} // namespace
