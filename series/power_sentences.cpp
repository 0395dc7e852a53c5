// The power sentences: the power of a test with n controls, and the controls
// a test needs for a target power.

#include <cmath>

#include "result_sentences.h"
#include "sentence_parts.h"

namespace series {

using namespace sentence;

namespace {

using analysis::Power_test;

// The test's name after the definite article ("der" takes the weak German
// ending).
std::string Test_name(Power_test test, Language language)
{
    const bool de = language == Language::de;
    switch (test) {
    case Power_test::deficit: return de ? "Einzelfall-t-Test auf ein Defizit" : "single-case t test for a deficit";
    case Power_test::unstandardized_difference:
        return de ? "unstandardisierte Differenztest" : "unstandardized difference test";
    case Power_test::revised_standardized_difference:
        return de ? "revidierte standardisierte Differenztest" : "revised standardized difference test";
    case Power_test::bayesian_deficit: return de ? "Bayes-Test auf ein Defizit" : "Bayesian test for a deficit";
    case Power_test::bayesian_standardized_difference:
        return de ? "bayesianische standardisierte Differenztest" : "Bayesian standardized difference test";
    case Power_test::bayesian_covariate_deficit:
        return de ? "Bayes-Test auf ein Defizit mit Kovariate" : "Bayesian test for a deficit with a covariate";
    }
    // A test value outside the listed cases gets an empty name.
    return "";
}

// The patient the test is to detect, as the object of "detect" or
// "erkennen": "a patient 2.00 SD below the controls' mean".
std::string Patient_to_detect(const Power_figures& f, Language language)
{
    const bool de = language == Language::de;
    // The effect's sign picks the side and its magnitude is printed with two decimals. An effect
    // of -2 reads "2.00 SD below".
    const bool below = f.effect < 0;
    const std::string size = Decimal(std::fabs(f.effect), 2, language) + " SD ";
    const std::string side = de ? (below ? "unter " : "über ") : (below ? "below " : "above ");
    // The two-task check comes first, so a test that is both two-task and covariate takes the
    // discrepancy wording.
    if (analysis::Is_two_task(f.test))
        return de ? "einen Patienten, dessen Diskrepanz zwischen den Aufgaben " + size + side +
                        "der mittleren Diskrepanz der Kontrollpersonen liegt"
                  : "a patient whose discrepancy between the tasks lies " + size + side +
                        "the controls' mean discrepancy";
    if (analysis::Has_covariate(f.test))
        return de ? "einen Patienten, dessen Wert " + size + side + "dem aus der Kovariate vorhergesagten Wert liegt"
                  : "a patient " + size + side + "the score predicted from the covariate";
    return de ? "einen Patienten, dessen Wert " + size + side + "dem Mittelwert der Kontrollpersonen liegt"
              : "a patient " + size + side + "the controls' mean";
}

// "a power of .81"; a power that rounds to 1 without being 1 is "above .99".
std::string Power_phrase(double power, Language language)
{
    const bool de = language == Language::de;
    // A power such as 0.996 prints as 1.00 at two decimals. It is phrased as above .99, so a power
    // short of 1 is never shown as 1.
    if (power < 1 && Decimal(power, 2, language).starts_with('1'))
        return (de ? "eine Teststärke über " : "a power above ") + Proportion(0.99, 2, language);
    return (de ? "eine Teststärke von " : "a power of ") + Proportion(power, 2, language);
}

// "(one-tailed, α = .05)".
std::string Test_terms(const Power_figures& f, Language language)
{
    // Appended rather than "+": g++ 12 gives a false -Wrestrict warning for a literal + a temporary string.
    return std::string("(").append(Tail(Two_tailed(f.alternative), language) + ", " + Alpha_text(f.alpha, language)) +
           ")";
}

std::string Controls(int n, Language language)
{
    return "n = " + std::to_string(n) + (language == Language::de ? " Kontrollpersonen" : " controls");
}

} // namespace

std::string Power_sentence(const Power_figures& f, Language language)
{
    // A non-finite effect, power or alpha gives an empty sentence.
    if (!All_finite({f.effect, f.power, f.alpha})) return "";
    const std::string test = Test_name(f.test, language) + " " + Test_terms(f, language);
    if (language == Language::de)
        return "Mit " + Controls(f.n, language) + " hat der " + test + " " + Power_phrase(f.power, language) + ", " +
               Patient_to_detect(f, language) + ", zu erkennen.";
    return "With " + Controls(f.n, language) + ", the " + test + " has " + Power_phrase(f.power, language) +
           " to detect " + Patient_to_detect(f, language) + ".";
}

std::string Sample_size_sentence(const Sample_size_figures& s, Language language)
{
    const Power_figures& f = s.last;
    // The sentence describes the last size the search tried, held in s.last, and it also needs a
    // finite target.
    if (!All_finite({f.effect, f.power, f.alpha, s.target})) return "";
    const std::string test = Test_name(f.test, language) + " " + Test_terms(f, language);
    // The target and the power reached both print as proportions with two decimals, so a target of
    // .80 may be reached with .81.
    const std::string target = Proportion(s.target, 2, language);
    const std::string reached = Proportion(f.power, 2, language);
    const std::string controls = Controls(f.n, language);
    if (language == Language::de) {
        // The German head ends in a comma before the main clause; each stop reason supplies the
        // verb and subject itself.
        const std::string head = "Um " + Patient_to_detect(f, language) + ", zu erkennen, ";
        switch (s.stop) {
        case analysis::Search_stop::reached:
            return head + "braucht der " + test + " für eine Teststärke von " + target + " " + controls +
                   "; seine Teststärke beträgt dann " + reached + ".";
        // The search stopped because the power's gain per step fell too small, so the sentence
        // says where the power levels off.
        case analysis::Search_stop::gain_too_small:
            return head + "erreicht der " + test + " keine Teststärke von " + target + ": seine Teststärke flacht bei " +
                   reached + " mit " + controls + " ab.";
        // The search reached its largest n without the target.
        case analysis::Search_stop::largest_n:
            return head + "erreicht der " + test + " auch mit " + controls + " keine Teststärke von " + target +
                   "; seine Teststärke beträgt dort " + reached + ".";
        }
    }
    // The English head carries the subject, so each case continues with its verb.
    const std::string head = "To detect " + Patient_to_detect(f, language) + ", the " + test;
    switch (s.stop) {
    case analysis::Search_stop::reached:
        return head + " needs " + controls + " for a power of " + target + "; its power is then " + reached + ".";
    case analysis::Search_stop::gain_too_small:
        return head + " does not reach a power of " + target + ": its power levels off at " + reached + " with " +
               controls + ".";
    // largest_n shares the final return, which also serves any stop value not listed.
    case analysis::Search_stop::largest_n: break;
    }
    return head + " does not reach a power of " + target + " even with " + controls + "; its power there is " +
           reached + ".";
}

} // namespace series
