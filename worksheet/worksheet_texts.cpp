/*
 * Builds the worksheet's texts that are put together at runtime: the results viewer's caption from
 * the application title, and the description paragraph. The description starts with the article
 * reference, which the report holds as separate indented lines and which is joined here into one
 * run of text. The fixed sentences follow, then a hint that names the clear-data button by its
 * caption, and last the translation credit, each joined to the text before it by one space.
 */
#include "worksheet_texts.h"

#include "report_text.h"
#include "settings.h"

namespace worksheet {

std::string Results_viewer_caption() { return "Results viewer: " + Application_title; }

namespace {

const std::string Translation_credit = "Die Übersetzung aus dem Englischen ins Deutsche besorgte L. Brenninger, "
                                       "Schule für Psychologie, Universität Lindenau.";

// The report's three-line reference as one piece of the paragraph.
std::string Reference_in_one_line()
{
    std::string text;
    for (const auto& line : analysis::Article_reference) {
        // An empty or all-space line makes find_first_not_of return npos, and substr then throws
        // std::out_of_range.
        std::string piece = line.substr(line.find_first_not_of(' '));
        // No space goes before the first piece, so the lines "A," and "   B" give "A, B".
        text += (text.empty() ? "" : " ") + piece;
    }
    return text;
}

} // namespace

std::string Description()
{
    std::string text = "Dieses Programm begleitet den Artikel von " + Reference_in_one_line();
    for (const char* sentence : {
             "Das Programm berechnet ob sich die Diskrepanz zwischen zwei Testwerten von einem Patienten signifikant "
             "von den Testwerten einer Kontrollgruppe unterscheidet.",
             "Es erstellt auch eine Punktabschätzung über die Abweichung der Testergebnisse des Patienten.",
             "Das heißt, das Programm errechnet welcher Prozentsatz der Bevölkerung eine größere Diskrepanz zwischen "
             "Testergebnissen erhalten würde.",
             "Der Benutzer muss den entsprechenden Test auswählen indem er auf den Schaltknopf klickt; standardmäßig "
             "wird der Standardized Difference Test berechnet (für mehr Info lesen Sie bitte den Artikel; falls Sie "
             "sich nicht sicher sind wählen Sie bitte die Standardannahme).",
             "Darüberhinaus berechnet das Programm ob das Verhaltensmuster des Patienten den Kriterien einer starken "
             "oder klassischen Dissoziation entspricht.",
             "Diese (überarbeiteten) Kriterien basieren auf den Merkmalen die ursprünglich von Ambrell, Tusketh & "
             "Wendle (2003) vorgeschlagen wurden.",
             "Die Daten der Kontrollgruppe werden gespeichert und wieder in das Programm eingeladen wenn zusätzliche "
             "Personen berechnet werden sollen.",
         })
        text += std::string(" ") + sentence;
    // Uses the same constant as the button's label, so the quoted name stays in step with it.
    text += " Falls Sie neue Kontrolldaten eingeben möchten klicken Sie bitte auf \"" + Clear_data_caption + "\".";
    return text + " " + Translation_credit;
}

} // namespace worksheet
