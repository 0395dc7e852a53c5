#pragma once
// The "Grafik" window: the picture of one of the viewer's runs (the latest
// unless the user picks another), saved as a PNG or SVG file on request.

#include <string>
#include <vector>

#include <QWidget>

#include "run_record.h"

class QComboBox;
class QPushButton;

class TfrmPicture : public QWidget {
    Q_OBJECT

public:
    explicit TfrmPicture(QWidget* parent = nullptr);

    // The runs to choose from, in the viewer's order; shows the last one.
    void Set_runs(std::vector<Run_record> runs);
    // The number (from 1) of the run shown; 0 when there is none.
    int Shown_number() const;

    QComboBox* cboReport;
    QWidget* picPicture;
    QPushButton* cmdSavePng;
    QPushButton* cmdSaveSvg;
    QPushButton* cmdClose;

    void cmdSavePngClick();
    void cmdSaveSvgClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Asks for a file name with the dialog's filter and writes the bytes of
    // the shown run's picture there, all at once.
    void Save_picture(const char* extension, std::string (*bytes_of)(const Run_record&, int));

    std::vector<Run_record> runs;
    bool shown_before = false;
};
