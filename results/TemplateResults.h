#pragma once
// The results viewer: the window that collects the reports of all runs and
// saves, prints and clears them. It computes nothing; the text comes from the
// analysis through Append_lines, and from whatever the user types.

#include <string>
#include <vector>

#include <QMainWindow>

class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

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
    // The user asked for the effect sizes and the Bayesian tests in each new
    // report ("Extras" menu); remembered between starts.
    bool Extras_wanted() const;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* mnuPrint;
    QAction* mnuPrintSelection;
    QMenu* Extras1;
    QAction* mnuAppendExtras;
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Create_controls();
    // The area's text with "\n" between its lines, as saved and printed.
    std::string Area_text() const;

    QWidget* worksheet = nullptr;
    platform_qt::Double_click_guard* double_click_guard;
    std::string save_file_name = "results.txt"; // the dialog's proposal
    bool shown_before = false;
};

// The program's one results viewer, created hidden at start-up.
extern TfrmTemplateResults* frmTemplateResults;
