// The report text: header with the title and the source of the methods, the
// user's notes, the inputs as typed, the results of the tests and the verdict.

#include "report_text.h"

#include "Raruzid_Izivid_Oravuv.h"
#include "extras_report_text.h"
#include "number_format.h"
#include "report_numbers.h"

namespace analysis {

// Defined outside the unnamed namespace because the header declares it extern for use elsewhere;
// each line starts with a blank like the report's other lines.
const std::array<std::string, 3> Article_reference = {
    " Ambrell, J. R., & Tusketh, P. M. (2005). Testing for dissociations in the single case:",
    " revised difference tests and interval estimates of abnormality. Journal of Applied",
    " Case Methodology, 12, 117-139.",
};

namespace {

using platform::Fixed;

const char* const Translation_credit = " Deutsche Übersetzung: L. Brenninger";

std::string With_limits(double estimate, double lower, double upper)
{
    return Percent(estimate) + " (95% CI = " + Percent(lower) + " to " + Percent(upper) + " )";
}

// t with three decimals and p with five; p_name carries no trailing space, so "= " follows it
// directly, as in " t = -2.100, p(zweiseitig)= 0.04000, df = 19".
std::string Test_line(const std::string& head, double t, const std::string& p_name, double p, int df)
{
    return head + "t = " + Fixed(t, 3) + ", " + p_name + "= " + Fixed(p, 5) + ", df = " + std::to_string(df);
}

void Add_difference_block(std::vector<std::string>& lines, const Difference_result& r)
{
    const std::string larger_discrepancy =
        " Geschätzter Prozentsatz der Kontrollgruppe die eine höhere Diskrepanz aufzeigt als die des Patienten =";
    // The revised standardized test prints only its point estimate; the run searches no limits for
    // it.
    if (r.kind == Difference_test::revised_standardized) {
        lines.push_back(" Ergebnis des Überarbeiteten Standardized Difference Test (Ambrell & Tusketh, 2005). Die");
        lines.push_back(" Diskrepanz des Patienten wurde mit der Diskrepanz der Kontrollgruppe verglichen:");
        lines.push_back(Test_line(" ", r.t, "p(zweiseitig)", r.p_two_tailed, r.df));
        lines.push_back("");
        lines.push_back(larger_discrepancy);
        lines.push_back(std::string(" ").append(Percent(r.estimate)).append("  "));
    } else {
        lines.push_back(" Ergebnis des unstandardized difference test ((Ambrell & Tusketh, 2005). Die");
        lines.push_back(" Diskrepanz des Patienten wurde mit der Diskrepanz der Kontrollgruppe verglichen: ");
        lines.push_back(Test_line(" ", r.t, "p(two-tailed)", r.p_two_tailed, r.df));
        lines.push_back("");
        lines.push_back(larger_discrepancy);
        // limits is dereferenced only in this branch, and Compute_tests always sets it for the
        // unstandardized test.
        lines.push_back(std::string(" ").append(With_limits(r.estimate, r.limits->lower, r.limits->upper)));
    }
}

// task is the name of the test, "X" or "Y"; the block ends with a line holding a single blank to
// set it off from the next.
void Add_deficit_block(std::vector<std::string>& lines, const std::string& task, const Deficit_result& d)
{
    lines.push_back(" Ambrell & Pirnam's (1998) Test um auf Defizite im Test " + task + " zu testen:");
    lines.push_back(Test_line(" Ergebnis: ", d.t, "p(einseitig)", d.p, d.df));
    lines.push_back(" Geschätzter Prozentsatz der Kontrollgruppe die ein niedrigeres Testergebnis erzielt als der Patient");
    lines.push_back(" im Test " + task + " = " + With_limits(d.estimate, d.limits.lower, d.limits.upper));
    lines.push_back(" ");
}

} // namespace

std::vector<std::string> Report_lines(const Analysis_result& r, const Report_context& context)
{
    std::vector<std::string> lines;
    // A rule of 63 dashes separates this report from text already in the results viewer, and is
    // left out when the viewer is empty.
    if (context.results_hold_text) lines.push_back(std::string(63, '-'));
    lines.push_back("");
    lines.push_back(context.application_title);
    lines.push_back("");
    lines.push_back(" DIESES PROGRAMM IMPLEMENTIERT DIE STATISTISCHEN METHODEN DIE IN DEN FOLGENDEN ARTIKELN :");
    lines.push_back(" VORGESTELLT WERDEN:");
    for (const auto& line : Article_reference) lines.push_back(line);
    lines.push_back("");
    lines.push_back(Translation_credit);
    // The first note shares a line with the caption; the rest are indented 15 spaces beneath it.
    // Without notes the whole block, its closing blank line included, is skipped.
    if (!context.comment_lines.empty()) {
        lines.push_back(" " + context.comments_caption + " " + context.comment_lines.front());
        for (size_t i = 1; i < context.comment_lines.size(); ++i)
            lines.push_back(std::string(15, ' ') + context.comment_lines[i]);
        lines.push_back(" ");
    }
    lines.push_back("");
    lines.push_back(" EINGABEN:");
    // Captions and typed texts are paired by index, one listing line per input field.
    for (size_t i = 0; i < context.field_texts.size(); ++i)
        lines.push_back(Raruzid_Izivid_Oravuv::Input_listing_line(context.label_captions[i], context.field_texts[i]));
    lines.push_back("");
    lines.push_back("");
    lines.push_back(" ERGEBNIS:");
    lines.push_back(" Testergebnis der Person im Test X als z-Wert = " + Fixed(r.zX, 3));
    lines.push_back(" Testergebnis der Person im Test Y als z-Wert = " + Fixed(r.zY, 3));
    lines.push_back("");
    Add_difference_block(lines, r.difference);
    lines.push_back("");
    lines.push_back(" ZUSÄTZLICHE ERGEBNISSE WERDEN BENÖTIGT UM AMBRELL & TUSKETH'S (2005) KRITERIEN");
    lines.push_back(" FÜR DISSOZIATIONEN ANZUWENDEN:");
    Add_deficit_block(lines, "X", r.deficit_x);
    Add_deficit_block(lines, "Y", r.deficit_y);
    lines.push_back(" DAS DISSOZIATIONSERGEBNIS: ");
    // The verdict was chosen by Compute_tests from the two deficit tests and the discrepancy test;
    // each of the three cases adds exactly one line.
    switch (r.verdict) {
    case Verdict::strong_dissociation:
        lines.push_back(" Das Verhaltensmuster des Patienten erfüllt die Kriterien für eine STARKE Dissoziation");
        break;
    case Verdict::classical_dissociation:
        lines.push_back(" Das Verhaltensmuster des Patienten erfüllt die Kriterien für eine KLASSISCHE Dissoziation");
        break;
    case Verdict::no_dissociation:
        lines.push_back(" Der Patient erfüllt weder die Kriterien für eine starke noch für eine klassische Dissoziation.");
        break;
    }
    // Extra results are appended after the verdict only when the run produced them.
    if (r.extras) {
        const auto extras = Extras_report_lines(*r.extras);
        lines.insert(lines.end(), extras.begin(), extras.end());
    }
    return lines;
}

} // namespace analysis
