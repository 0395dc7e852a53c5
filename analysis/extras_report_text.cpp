// The effect sizes with their confidence limits, the two Bayesian deficit
// tests and the Bayesian standardized difference test, in the report's
// style: three decimals for standardized scores, five for p, six for
// percentages.

#include "extras_report_text.h"

#include <utility>

#include "number_format.h"
#include "report_numbers.h"

namespace analysis {

namespace {

using platform::Fixed;

std::string Z(double value) { return Fixed(value, 3); }

std::string Interval(const std::string& lower, const std::string& upper)
{
    // The result reads like "(95% CI = -2.101 to -0.512)", with each limit already formatted by
    // the caller.
    return "(95% CI = " + lower + " to " + upper + ")";
}

std::string Z_with_limits(const Interval_estimate& z) { return Z(z.value) + " " + Interval(Z(z.lower), Z(z.upper)); }

std::string Percent_with_limits(const Interval_estimate& pct)
{
    return Percent(pct.value) + " " + Interval(Percent(pct.lower), Percent(pct.upper));
}

// Any prior other than the calibrated one is printed as the standard prior.
std::string Prior_name(Prior prior) { return prior == Prior::calibrated ? "kalibrierter Prior" : "Standard-Prior"; }

// Appends six lines for one task (the label "X" or "Y"), ending with a one-blank line that
// separates it from the next block.
void Add_deficit_block(std::vector<std::string>& lines, const std::string& task, const Bayesian_deficit& d)
{
    lines.push_back(" Bayesianischer Test auf ein Defizit im Test " + task + ":");
    lines.push_back(" Ergebnis: p(einseitig) = " + Fixed(d.p, 5));
    lines.push_back(" Geschätzter Prozentsatz der Kontrollgruppe die ein niedrigeres Testergebnis erzielt als der Patient");
    lines.push_back(" im Test " + task + " = " + Percent_with_limits(d.pct));
    lines.push_back(" Kredibilitätsintervall für Z-CC im Test " + task + " " + Interval(Z(d.zcc_lo), Z(d.zcc_hi)));
    lines.push_back(" ");
}

} // namespace

std::vector<std::string> Extras_report_lines(const Extras& extras)
{
    // The structured binding follows the declaration order of Extras' five members, so reordering
    // them there would silently swap what each line prints.
    const auto& [zcc_x, zcc_y, deficit_x, deficit_y, difference] = extras;
    std::vector<std::string> lines;
    lines.push_back("");
    lines.push_back(" EFFEKTSTÄRKEN UND BAYES-VERFAHREN:");
    // Each pair deduces a C string label and a copy of the estimate, so the next line starts from
    // std::string to allow "+".
    for (auto [task, zcc] : {std::pair{"X", zcc_x}, std::pair{"Y", zcc_y}})
        lines.push_back(std::string(" Effektstärke Z-CC im Test ") + task + " = " + Z_with_limits(zcc));
    lines.push_back(" ");
    Add_deficit_block(lines, "X", deficit_x);
    Add_deficit_block(lines, "Y", deficit_y);
    lines.push_back(" Bayesianischer standardisierter Differenztest (" + Prior_name(difference.prior) + "):");
    // With no accepted draws, Evaluate leaves p, the percentage and the Z-DCC limits as NaN, so
    // only the sample figure can be shown.
    if (difference.draws == 0) {
        // The calibrated prior rejected every draw: nothing to estimate from.
        lines.push_back(" Ergebnis: Keine Ziehung wurde angenommen; der Test liefert kein Ergebnis.");
        // Only the point value is printed, because its limits are NaN here.
        lines.push_back(" Z-DCC = " + Z(difference.zdcc.value));
    } else {
        lines.push_back(" Ergebnis: p(zweiseitig) = " + Fixed(difference.p, 5));
        lines.push_back(" Z-DCC = " + Z_with_limits(difference.zdcc));
        lines.push_back(" Geschätzter Prozentsatz der Kontrollgruppe die eine höhere Diskrepanz aufzeigt als die des Patienten =");
        // Appended rather than "+": g++ 12 gives a false -Wrestrict warning for a literal + a temporary string.
        lines.push_back(std::string(" ").append(Percent_with_limits(difference.pct)));
    }
    // The warning is set whenever fewer draws were kept than requested, so it can follow either
    // branch, including zero draws.
    if (difference.tries_exhausted)
        lines.push_back(" Achtung: Nach " + std::to_string(difference.tries) + " Versuchen wurden nur " +
                        std::to_string(difference.draws) + " Ziehungen angenommen.");
    lines.push_back(" ");
    // The count and seed printed are those of the X deficit test.
    lines.push_back(" Bayes-Verfahren mit " + std::to_string(deficit_x.draws) + " Ziehungen, Startwert " +
                    std::to_string(deficit_x.seed) + ".");
    return lines;
}

} // namespace analysis
