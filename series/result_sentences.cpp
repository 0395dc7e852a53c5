// The deficit, change and dissociation sentences. The deficit and the change
// sentence share one shape: the patient's score, how it lay against a
// reference, the test, and the share of the control population beyond it.

#include "result_sentences.h"

#include <cmath>

#include "sentence_parts.h"

namespace series {

using namespace sentence;

namespace {

// What differs between the deficit and the change sentence; each text in
// the sentence's language.
struct Comparison {
    std::string subject;       // "The patient's score (60)"
    std::string reference;     // "the controls' (M = 100, SD = 15, n = 20)"
    std::string population;    // "the control population" and what narrows it
    std::string lower, higher; // what that share would do on either side
};

// Without significance a two-tailed test names no side, so it reads "did not differ". Otherwise
// the side comes from below, with "not significantly" for a one-tailed miss.
std::string Relation(bool below, bool significant, bool two_tailed, Language language)
{
    if (language == Language::de) {
        if (!significant && two_tailed) return "unterschied sich nicht signifikant von";
        return std::string("lag ") + (significant ? "signifikant " : "nicht signifikant ") + (below ? "unter" : "über");
    }
    if (!significant && two_tailed) return "did not differ significantly from";
    return std::string("was ") + (significant ? "significantly " : "not significantly ") + (below ? "below" : "above");
}

// "(95 % CI 0.0 % to 4.4 %)", or the one limit there is, or nothing.
std::string Interval_text(double lower, double upper, double level, Language language)
{
    // A limit that is NaN or infinite is dropped, which leaves the full interval, one named limit
    // or no parentheses at all.
    const bool has_lower = std::isfinite(lower), has_upper = std::isfinite(upper);
    const bool de = language == Language::de;
    std::string level_text = Level_text(level, language);
    // German writes the level as a compound: the trailing " %" of the level text becomes "-%-" and
    // "KI" is joined with no space, while English keeps the level text and adds " CI".
    if (de) level_text.replace(level_text.size() - 2, 2, "-%-"); // "95-%-KI"
    if (has_lower && has_upper)
        return de ? " (" + level_text + "KI " + Percent_text(lower, language) + " bis " + Percent_text(upper, language) + ")"
                  : " (" + level_text + " CI " + Percent_text(lower, language) + " to " + Percent_text(upper, language) + ")";
    if (!has_lower && !has_upper) return "";
    // With one limit only, the word "lower" or "upper" says which side it bounds.
    const std::string limit = Percent_text(has_lower ? lower : upper, language);
    if (de) return std::string(" (") + (has_lower ? "untere " : "obere ") + level_text + "Grenze " + limit + ")";
    return std::string(" (") + (has_lower ? "lower " : "upper ") + level_text + " limit " + limit + ")";
}

// "; an estimated 0.9 % of the control population would score lower (...)".
std::string Percentage_clause(const Percentage_figures& below_patient, bool below, const Comparison& words,
                              Language language)
{
    // A NaN percentage leaves the whole clause out, interval included, so the sentence ends after
    // the tail.
    if (!std::isfinite(below_patient.value)) return "";
    // Above the reference the share beyond the patient is the complement, its
    // limits swapped.
    const double value = below ? below_patient.value : 100 - below_patient.value;
    const double lower = below ? below_patient.lower : 100 - below_patient.upper;
    const double upper = below ? below_patient.upper : 100 - below_patient.lower;
    // The outcome words follow the same side: "score lower" below, "score higher" above.
    const std::string& outcome = below ? words.lower : words.higher;
    const std::string interval = Interval_text(lower, upper, below_patient.level, language);
    if (language == Language::de)
        return "; schätzungsweise " + Percent_text(value, language) + " " + words.population + " würden " + outcome +
               interval;
    return "; an estimated " + Percent_text(value, language) + " of " + words.population + " would " + outcome +
           interval;
}

// Builds the subject, the relation, the reference, t and p with the tail, then the optional
// percentage clause. The public callers have already checked that the test and the figures shown
// are finite.
std::string Compared(const Comparison& words, const Score_test& result, Language language)
{
    // below decides both the wording of the relation and which side's share is quoted, so the two
    // always agree.
    const bool below = Speaks_of_below(result.alternative, result.test.t);
    const bool two_tailed = Two_tailed(result.alternative);
    return words.subject + " " + Relation(below, result.test.p < result.alpha, two_tailed, language) + " " +
           words.reference + ", " + T_and_p(result.test, language) + " (" + Tail(two_tailed, language) + ")" +
           Percentage_clause(result.below, below, words, language) + ".";
}

Comparison Deficit_words(const Deficit_figures& f, Language language)
{
    const bool de = language == Language::de;
    Comparison words;
    words.subject = (de ? "Der Wert des Patienten (" : "The patient's score (") + Score(f.score, language) + ")";
    const std::string n = "n = " + std::to_string(f.n);
    // Without covariates the reference is the controls' mean, SD and n. With them it is the
    // predicted score, and the population narrows to controls sharing the patient's covariate
    // values.
    if (f.covariates.empty()) {
        const std::string sep = Figure_separator(language);
        const std::string figures =
            "(M = " + Score(f.mean, language) + sep + "SD = " + Score(f.sd, language) + sep + n + ")";
        words.reference = (de ? "dem der Kontrollpersonen " : "the controls' ") + figures;
        words.population = de ? "der Kontrollpopulation" : "the control population";
    } else {
        // Listed joins the covariate names in the sentence's language; the same text appears in
        // both the reference and the population.
        const std::string names = Listed(f.covariates, language);
        const std::string predicted = Score(f.predicted, language);
        words.reference = de ? "dem aus " + names + " vorhergesagten Wert (" + predicted + "; aus " + n + " Kontrollpersonen)"
                             : "the score predicted from " + names + " (" + predicted + ", from " + n + " controls)";
        words.population = de ? "der Kontrollpopulation mit denselben Werten in " + names + " wie der Patient"
                               : "the control population with the patient's values of " + names;
    }
    words.lower = de ? "einen niedrigeren Wert erzielen" : "score lower";
    words.higher = de ? "einen höheren Wert erzielen" : "score higher";
    return words;
}

// The change sentence's fixed words in one language.
struct Change_texts {
    const char* subject;    // before the retest
    const char* baseline;   // before the baseline
    const char* reference;  // before the predicted score
    const char* controls;   // between the predicted score and n
    const char* after_n;
    const char* lower;
    const char* higher;
};

// Aggregate initialization is positional, so these strings must stay in the order of Change_texts'
// fields.
constexpr Change_texts Change_de = {"Der Wert des Patienten am zweiten Termin (", "; erster Termin ",
                                    "dem aus dem ersten Termin vorhergesagten Wert (", "; aus ",
                                    " zweimal getesteten Kontrollpersonen)", "eine stärkere Abnahme zeigen",
                                    "eine stärkere Zunahme zeigen"};
constexpr Change_texts Change_en = {"The patient's score at the second session (", "; first session ",
                                    "the score predicted from the first session (", ", from ",
                                    " controls tested twice)", "show a larger decline", "show a larger gain"};

Comparison Change_words(const Change_figures& f, Language language)
{
    const Change_texts& t = language == Language::de ? Change_de : Change_en;
    Comparison words;
    // Example in English: retest 85 and baseline 100 give "The patient's score at the second
    // session (85; first session 100)", with 85 and 100 as Score writes them.
    words.subject = t.subject + Score(f.retest, language) + t.baseline + Score(f.baseline, language) + ")";
    // The English reference reads like "the score predicted from the first session (92, from n =
    // 30 controls tested twice)".
    words.reference =
        t.reference + Score(f.predicted, language) + t.controls + "n = " + std::to_string(f.n) + t.after_n;
    // Change sentences never narrow the population; the baseline enters only through the predicted
    // score.
    words.population = language == Language::de ? "der Kontrollpopulation" : "the control population";
    words.lower = t.lower;
    words.higher = t.higher;
    return words;
}

// Gives the test's figures and its tail in one pair of parentheses, joined by the language's
// figure separator.
std::string Test_in_parentheses(const T_figures& test, bool two_tailed, Language language)
{
    // Appended rather than "+": g++ 12 gives a false -Wrestrict warning for a literal + a temporary string.
    return std::string("(").append(T_and_p(test, language) + Figure_separator(language) + Tail(two_tailed, language)) +
           ")";
}

std::string Deficits_part(const Dissociation_figures& f, Language language)
{
    // Each deficit counts as shown when its unrounded p is below alpha; the four combinations
    // choose among four wordings.
    const bool on_x = f.deficit_x.p < f.alpha, on_y = f.deficit_y.p < f.alpha;
    // The deficit tests are worded as one-tailed and the difference test as two-tailed, matching
    // Dissociation_figures.
    const std::string x = f.task_x + " " + Test_in_parentheses(f.deficit_x, false, language);
    const std::string y = f.task_y + " " + Test_in_parentheses(f.deficit_y, false, language);
    if (language == Language::de) {
        if (on_x && on_y) return "Der Patient zeigte Defizite sowohl in " + x + " als auch in " + y;
        if (on_x) return "Der Patient zeigte ein Defizit in " + x + ", nicht aber in " + y;
        if (on_y) return "Der Patient zeigte kein Defizit in " + x + ", wohl aber in " + y;
        return "Der Patient zeigte weder in " + x + " noch in " + y + " ein Defizit";
    }
    if (on_x && on_y) return "The patient showed deficits on both " + x + " and " + y;
    if (on_x) return "The patient showed a deficit on " + x + " but not on " + y;
    if (on_y) return "The patient showed no deficit on " + x + " but a deficit on " + y;
    return "The patient showed a deficit on neither " + x + " nor " + y;
}

std::string Difference_part(const Dissociation_figures& f, Language language)
{
    const bool significant = f.difference.p < f.alpha;
    // Any difference test other than the revised standardized one is worded as the unstandardized
    // test.
    const bool revised = f.difference_test == analysis::Difference_test::revised_standardized;
    const std::string test = Test_in_parentheses(f.difference, true, language);
    if (language == Language::de)
        return std::string(", und die Diskrepanz zwischen den Aufgaben war im ") +
               (revised ? "revidierten standardisierten" : "unstandardisierten") + " Differenztest " +
               (significant ? "signifikant " : "nicht signifikant ") + test;
    return std::string(", and the discrepancy between the tasks was ") + (significant ? "significant" : "not significant") +
           " on the " + (revised ? "revised standardized" : "unstandardized") + " difference test " + test;
}

std::string Verdict_part(analysis::Verdict verdict, Language language)
{
    using analysis::Verdict;
    // German returns from inside its switch; the English switch below serves the other language.
    if (language == Language::de) {
        switch (verdict) {
        case Verdict::strong_dissociation: return "; das Muster erfüllt die Kriterien einer starken Dissoziation.";
        case Verdict::classical_dissociation: return "; das Muster erfüllt die Kriterien einer klassischen Dissoziation.";
        case Verdict::no_dissociation:
            return "; das Muster erfüllt weder die Kriterien einer klassischen noch die einer starken Dissoziation.";
        }
    }
    switch (verdict) {
    case Verdict::strong_dissociation: return "; the pattern meets the criteria for a strong dissociation.";
    case Verdict::classical_dissociation: return "; the pattern meets the criteria for a classical dissociation.";
    // no_dissociation falls out of the switch to the final return, which holds its sentence.
    case Verdict::no_dissociation: break;
    }
    return "; the pattern meets the criteria for neither a classical nor a strong dissociation.";
}

} // namespace

std::string Deficit_sentence(const Deficit_figures& f, Language language)
{
    // The reference needed depends on the model: mean and SD without covariates, the predicted
    // score with them. n is not checked.
    const bool has_reference = f.covariates.empty() ? All_finite({f.mean, f.sd}) : All_finite({f.predicted});
    if (!Has_test(f.result.test) || !has_reference || !All_finite({f.score})) return "";
    return Compared(Deficit_words(f, language), f.result, language);
}

std::string Change_sentence(const Change_figures& f, Language language)
{
    // All three of baseline, retest and predicted appear in the sentence, so each must be finite.
    if (!Has_test(f.result.test) || !All_finite({f.baseline, f.retest, f.predicted})) return "";
    return Compared(Change_words(f, language), f.result, language);
}

std::string Dissociation_sentence(const Dissociation_figures& f, Language language)
{
    // All three tests must be present; the verdict and alpha are used as given.
    if (!Has_test(f.deficit_x) || !Has_test(f.deficit_y) || !Has_test(f.difference)) return "";
    return Deficits_part(f, language) + Difference_part(f, language) + Verdict_part(f.verdict, language);
}

} // namespace series
