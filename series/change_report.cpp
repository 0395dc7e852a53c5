/*
 * Builds the German lines of one patient's change-over-time report. The lines run through a head
 * with the title and the patient, the inputs as typed, the regression of retest on baseline, and
 * the exact test with its percentage, effect size and their intervals. After these come a sentence
 * on the change, a note when the prediction is extrapolated, the reliable-change indices and, when
 * present, the Bayesian test. Report_numbers writes every figure with the context's decimal
 * separator. A patient who was not computed gets the same head and one line with the reason, so
 * reports and rows stay paired.
 */
#include "change_report.h"

#include <cmath>

#include "input_captions.h"
#include "number_format.h"
#include "numbers.h"

namespace series {

namespace {

const std::string Title = "TALVERN: Veränderung zwischen zwei Testzeitpunkten im Einzelfall";

// The report's head: the title and the patient as the user's note.
std::vector<std::string> Head(const std::string& patient)
{
    // Blank lines frame the title, and the patient's id follows the comments caption as the user's
    // note.
    return {"", Title, "", " " + analysis::Comments_caption + " Patient " + patient, " ", ""};
}

// Formats every figure of a report with the one decimal separator chosen for it.
class Report_numbers {
public:
    explicit Report_numbers(char separator) : separator(separator) {}
    std::string Fixed(double value, int decimals) const
    {
        // A figure that is infinite or NaN prints as a fixed text instead of digits, so inf or nan
        // never reach the report.
        if (!std::isfinite(value)) return "nicht berechenbar";
        return platform::Format_fixed(value, decimals, separator);
    }
    // The percent sign follows a finite figure only; otherwise the fixed text stands alone.
    std::string Percent(double value) const { return std::isfinite(value) ? Fixed(value, 6) + "%" : Fixed(value, 6); }
    // An input as typed would read: the shortest text that gives it back.
    std::string Input(double value) const
    {
        // Shortest_text writes a point, which is swapped for the report's separator, so 12.5
        // becomes 12,5 with a comma.
        std::string text = Shortest_text(value);
        for (char& c : text)
            if (c == '.') c = separator;
        return text;
    }

private:
    char separator;
};

// The level as a percentage rounded to one decimal: 0.95 gives round(950) / 10 = 95, so "95%";
// 0.975 gives "97.5%".
std::string Level_text(double level) { return Shortest_text(std::round(level * 1000) / 10) + "%"; }

std::string Tail_name(analysis::Alternative alternative)
{
    // Any alternative other than two-sided is named one-sided.
    return alternative == analysis::Alternative::two_sided ? "p(zweiseitig)" : "p(einseitig)";
}

// The captions are looked up by position, so their order must follow analysis::All_change_indices.
const char* const Index_captions[] = {
    "ohne Übungseffekt, Standardmessfehler des ersten Tests",
    "mit Übungseffekt, Standardmessfehler des ersten Tests",
    "mit Übungseffekt, Standardmessfehler beider Tests",
    "mit Übungseffekt, Standardabweichung der Differenzen",
    "mit Übungseffekt, gemittelte Varianz beider Tests",
    "Regression, Standardschätzfehler der Population",
    "Regression, Standardschätzfehler der Stichprobe",
};

// Whether the exact test finds a change beyond the one the controls'
// regression expects, in the direction its alternative looks.
std::string Verdict(const analysis::Change_over_time& c, const Change_row_options& options, const Report_numbers& n)
{
    // alpha is the level's complement, so a level of 0.95 gives 0.05. A p of 0.03 with t below 0
    // reads as a decline, and with t above 0 as a gain. A p at or above alpha, or a t of exactly
    // 0, gives the third sentence.
    const double alpha = 1 - options.change.test.level;
    const std::string p = Tail_name(options.change.test.alternative) + " = " + n.Fixed(c.p, 5);
    if (c.p < alpha && c.t < 0)
        return " Das Ergebnis bei der Testwiederholung liegt signifikant unter dem vorhergesagten (" + p +
               "): eine Verschlechterung über die in der Kontrollgruppe erwartete Veränderung hinaus.";
    if (c.p < alpha && c.t > 0)
        return " Das Ergebnis bei der Testwiederholung liegt signifikant über dem vorhergesagten (" + p +
               "): eine Verbesserung über die in der Kontrollgruppe erwartete Veränderung hinaus.";
    return " Die Veränderung weicht nicht signifikant von der in der Kontrollgruppe erwarteten ab (" + p + ").";
}

} // namespace

std::vector<std::string> Change_report_lines(const analysis::Change_controls& controls,
                                             const analysis::Change_scores& patient, const Change_row& row,
                                             const Change_row_options& options, const Change_report_context& context)
{
    const Report_numbers n(context.decimal_separator);
    const analysis::Change_over_time& c = row.exact;
    const std::string level = Level_text(options.change.test.level);
    const std::string tail = Tail_name(options.change.test.alternative);
    std::vector<std::string> lines = Head(context.patient);
    lines.push_back(" EINGABEN:");
    lines.insert(lines.end(),
                 {" Durchschnitt der Kontrollgruppe beim ersten Test= " + n.Input(controls.baseline_mean),
                  " Standardabweichung der Kontrollgruppe beim ersten Test= " + n.Input(controls.baseline_sd),
                  " Durchschnitt der Kontrollgruppe bei der Testwiederholung= " + n.Input(controls.retest_mean),
                  " Standardabweichung der Kontrollgruppe bei der Testwiederholung= " + n.Input(controls.retest_sd),
                  " Korrelation zwischen erstem Test und Testwiederholung der Kontrollgruppe= " + n.Input(controls.r),
                  " Stichprobenumfang der Kontrollgruppe= " + std::to_string(controls.n),
                  " Testergebnis der Person beim ersten Test= " + n.Input(patient.baseline),
                  " Testergebnis der Person bei der Testwiederholung= " + n.Input(patient.retest)});
    // The reliability line appears only when a reliability was given.
    if (options.change.reliability)
        lines.push_back(" Reliabilität für die Reliable-Change-Indizes= " + n.Input(*options.change.reliability));
    // df is cast to long, so it prints without decimals; the intervals are labelled with the level
    // text, for example "95% CI".
    lines.insert(lines.end(),
                 {"", "", " ERGEBNIS:",
                  " Regression der Testwiederholung auf den ersten Test in der Kontrollgruppe:",
                  " Steigung = " + n.Fixed(c.slope, 4) + ", Achsenabschnitt = " + n.Fixed(c.intercept, 4),
                  " Vorhergesagtes Ergebnis der Person bei der Testwiederholung = " + n.Fixed(c.predicted, 3),
                  "",
                  " Test der Differenz zwischen beobachtetem und vorhergesagtem Ergebnis:",
                  " Ergebnis: t = " + n.Fixed(c.t, 3) + ", " + tail + "= " + n.Fixed(c.p, 5) +
                      ", df = " + std::to_string(static_cast<long>(c.df)),
                  " Geschätzter Prozentsatz der Kontrollgruppe mit einer niedrigeren Differenz als die der Person",
                  " = " + n.Percent(c.pct) + " (" + level + " CI = " + n.Percent(c.pct_lo) + " to " +
                      n.Percent(c.pct_hi) + " )",
                  " Effektstärke Z = " + n.Fixed(c.z, 3) + " (" + level + " CI = " + n.Fixed(c.z_lo, 3) + " to " +
                      n.Fixed(c.z_hi, 3) + ")",
                  Verdict(c, options, n)});
    // The extrapolation note follows the verdict only when the row marks its prediction as
    // extrapolated.
    if (c.extrapolated)
        lines.push_back(" Das Ergebnis beim ersten Test liegt außerhalb des Bereichs der Kontrollgruppe; die "
                        "Vorhersage ist extrapoliert.");
    lines.insert(lines.end(), {" ", " RELIABLE-CHANGE-INDIZES (z, p zweiseitig):"});
    // Each index is taken in All_change_indices order and captioned by the same position in
    // Index_captions.
    for (size_t i = 0; i < analysis::All_change_indices.size(); ++i) {
        const analysis::Reliable_change& rci = c.Index(analysis::All_change_indices[i]);
        std::string line = " ";
        line.append(Index_captions[i]).append(": z = ").append(n.Fixed(rci.z, 3)).append(", p = ").append(n.Fixed(rci.p, 5));
        lines.push_back(std::move(line));
    }
    // The Bayesian block, with its draws and seed, appears only when the row carries the Bayesian
    // test.
    if (const auto& b = row.bayes) {
        lines.insert(lines.end(),
                     {" ", " Bayesianischer Test der Differenz zwischen beobachtetem und vorhergesagtem Ergebnis:",
                      " Ergebnis: " + tail + " = " + n.Fixed(b->p, 5),
                      " Geschätzter Prozentsatz der Kontrollgruppe mit einer niedrigeren Differenz als die der Person",
                      " = " + n.Percent(b->pct.value) + " (" + level + " CI = " + n.Percent(b->pct.lower) + " to " +
                          n.Percent(b->pct.upper) + ")",
                      " Kredibilitätsintervall für Z (" + level + " CI = " + n.Fixed(b->z.lower, 3) + " to " +
                          n.Fixed(b->z.upper, 3) + ")",
                      " Bayes-Verfahren mit " + std::to_string(b->draws) + " Ziehungen, Startwert " +
                          std::to_string(b->seed) + "."});
    }
    return lines;
}

// The reason line stands where the inputs and results would otherwise be.
std::vector<std::string> Change_failed_report_lines(const std::string& patient, const std::string& reason)
{
    std::vector<std::string> lines = Head(patient);
    lines.push_back(" NICHT BERECHNET: " + reason);
    return lines;
}

} // namespace series
