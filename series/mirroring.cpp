/*
 * Applies the mirroring of higher-is-worse tasks to the control figures, both as numbers and as
 * the texts they were read from. It also words the mirroring for the German report.
 */
#include "mirroring.h"

namespace series {

std::string Higher_is_worse::Names() const { return x && y ? "x,y" : x ? "x" : y ? "y" : ""; }

std::string Negated_text(const std::string& text)
{
    if (text.empty()) return text;
    // A leading "-" is dropped and a "+" becomes "-", e.g. "-3.5" gives "3.5", "+2" gives "-2" and
    // "4" gives "-4".
    if (text.front() == '-') return text.substr(1);
    std::string negated = "-";
    negated.append(text, text.front() == '+' ? 1 : 0);
    return negated;
}

analysis::Control_sample Mirrored(analysis::Control_sample control, Higher_is_worse tasks)
{
    if (tasks.x) control.mX = -control.mX;
    if (tasks.y) control.mY = -control.mY;
    // Mirroring both tasks leaves r unchanged: corr(-X, -Y) = corr(X, Y).
    if (tasks.x != tasks.y) control.r = -control.r;
    return control;
}

Control_texts Mirrored(Control_texts texts, Higher_is_worse tasks)
{
    // Texts are in the order mX, sX, mY, sY, r, n: index 0 is mX, 2 is mY and 4 is r; the SDs and
    // n are left unchanged.
    if (tasks.x) texts[0] = Negated_text(texts[0]);
    if (tasks.y) texts[2] = Negated_text(texts[2]);
    if (tasks.x != tasks.y) texts[4] = Negated_text(texts[4]);
    return texts;
}

std::vector<std::string> Mirroring_report_notes(Higher_is_worse tasks)
{
    // With no task mirrored there is no note.
    if (!tasks.Any()) return {};
    const std::string which = tasks.x && tasks.y ? "Tests X und Y" : tasks.x ? "Test X" : "Test Y";
    return {which + " gespiegelt (höhere Werte bedeuten schlechtere Leistung): Werte und Mittelwerte mit "
                    "umgekehrtem Vorzeichen"};
}

} // namespace series
