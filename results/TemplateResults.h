#pragma once
// The results viewer: the window that collects the reports of all runs and
// saves, prints and clears them. It computes nothing; the text comes from the
// analysis through Append_lines, and from whatever the user types. It keeps
// the figures of each run too, to draw them: in the "Grafik" window and
// after each report in the PDF.

#include <string>
#include <vector>

#include <QMainWindow>
#include <QTextCursor>

#include "report_pdf.h"
#include "run_record.h"

class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class TfrmPicture;

namespace platform_qt {
class Double_click_guard;
}

class TfrmTemplateResults : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmTemplateResults(QWidget* parent = nullptr);

    // The window that "Zurück zum Arbeitsblatt" shows again.
    void Set_worksheet(QWidget* worksheet);
    // memoResults holds at least one line.
    bool Holds_text() const;
    // Appends each line ended by a line break, as a memo's line list grows:
    // after "a" and "b" on an empty area the text is "a\nb\n". When the text
    // does not end with a line break (the user typed), one comes first.
    void Append_lines(const std::vector<std::string>& utf8_lines);
    // Appends the report of run as Append_lines does and keeps run, whose
    // picture follows that report in the PDF.
    void Append_run(const Run_record& run, const std::vector<std::string>& utf8_lines);
    // The runs kept since the area was last cleared, oldest first.
    const std::vector<Run_record>& Runs() const { return runs; }
    // The user asked for the effect sizes and the Bayesian tests in each new
    // report ("Extras" menu); remembered between starts.
    bool Extras_wanted() const;
    // The same choice as the settings store keeps it, readable before the
    // viewer exists (start-up creates the worksheet first).
    static bool Stored_extras_wanted();

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* mnuPrint;
    QAction* mnuPrintSelection;
    QMenu* Extras1;
    QAction* mnuAppendExtras;
    QAction* mnuPicture;
    QAction* mnuSavePdf;
    QAction* mnuAbout;
    // Ctrl+S as "Ergebnis speichern", Ctrl+P as "Alles drucken".
    QAction* actSave;
    QAction* actPrint;
    TfrmPicture* frmPicture;
    QFrame* Panel1;
    QPlainTextEdit* memoResults;
    QFrame* Panel2;
    QPushButton* cmdSaveOutput;
    QPushButton* cmdClearResults;
    QPushButton* cmdReturn;
    QPushButton* cmdExit;

    void FormCreate();
    void FormShow();
    void cmdSaveOutputClick();
    void cmdClearResultsClick();
    void cmdReturnClick();
    void cmdExitClick();
    void mnuPrintClick();
    void mnuPrintSelectionClick();
    void mnuAppendExtrasClick(bool checked);
    void mnuPictureClick();
    void mnuSavePdfClick();
    void mnuAboutClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Create_controls();
    // The area's text with "\n" between its lines, as saved and printed.
    std::string Area_text() const;
    // The area's text cut after each run's report, for the PDF.
    std::vector<Pdf_part> Pdf_parts() const;
    // Empties the area and forgets the runs.
    void Clear_area();

    QWidget* worksheet = nullptr;
    platform_qt::Double_click_guard* double_click_guard;
    std::string save_file_name = "results.txt"; // the dialog's proposal
    std::string pdf_file_name = "results.pdf";
    std::vector<Run_record> runs;
    // Each run's report ends with the line end at its cursor; the cursors
    // move with the user's edits of the text.
    std::vector<QTextCursor> run_ends;
    bool shown_before = false;
};

// The text of "Über Talvern": the version, the methods' literature as the
// report quotes it, the licence. Lines end with "\r", as in every message.
std::string About_text();

// The program's one results viewer, created hidden at start-up.
extern TfrmTemplateResults* frmTemplateResults;
