/*
 * Shows the picture of one of the viewer's runs in a window of its own and saves it as PNG or SVG.
 * The window keeps a copy of the runs and a combo box with one "Bericht n" entry per run.
 * Picture_view holds references to both, and on each paint it draws the run at the combo's current
 * index, scaled to fit. Set_runs fills both and selects the last run. The save buttons go through
 * Save_picture, which turns the shown index into a number from 1 and hands that number and its run
 * to a byte function.
 */
#include "picture_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "file_writer.h"
#include "form_parts.h"
#include "host.h"
#include "picture.h"
#include "picture_files.h"
#include "run_time_errors.h"

namespace {

// The picture at the largest size that keeps its proportions, centred.
class Picture_view : public QWidget {
public:
    // The view reads the window's runs and combo box through references, so the window must
    // outlive it; it is created as the window's child.
    Picture_view(QWidget* parent, const std::vector<Run_record>& runs, const QComboBox& choice)
        : QWidget(parent), runs(runs), choice(choice)
    {
        // The minimum size is 60% of the canvas: 480 x 336.
        setMinimumSize(static_cast<int>(picture::Canvas_width * 0.6), static_cast<int>(picture::Canvas_height * 0.6));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const int index = choice.currentIndex();
        // An empty combo box reports index -1, so with no runs only the background is painted.
        if (index < 0 || index >= static_cast<int>(runs.size())) return;
        QSizeF size(picture::Canvas_width, picture::Canvas_height);
        // Example: a 1000 x 500 widget scales the 800 x 560 canvas to about 714 x 500, which
        // leaves about 143 empty on each side.
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        const QRectF area(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        picture::Draw(painter, area, runs[static_cast<size_t>(index)], index + 1);
    }

private:
    const std::vector<Run_record>& runs;
    const QComboBox& choice;
};

} // namespace

TfrmPicture::TfrmPicture(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPicture"));
    setWindowTitle(QStringLiteral("Grafik"));
    setFont(platform_qt::Form_font());

    cboReport = new QComboBox(this);
    cboReport->setObjectName(QStringLiteral("cboReport"));
    // The view is given the runs member and the combo box, both owned by this window.
    picPicture = new Picture_view(this, runs, *cboReport);
    picPicture->setObjectName(QStringLiteral("picPicture"));
    cmdSavePng = new QPushButton(QStringLiteral("Als PNG speichern..."), this);
    cmdSavePng->setObjectName(QStringLiteral("cmdSavePng"));
    cmdSaveSvg = new QPushButton(QStringLiteral("Als SVG speichern..."), this);
    cmdSaveSvg->setObjectName(QStringLiteral("cmdSaveSvg"));
    cmdClose = new QPushButton(QStringLiteral("Schließen"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cboReport);
    buttons->addStretch();
    buttons->addWidget(cmdSavePng);
    buttons->addWidget(cmdSaveSvg);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picPicture, 1);
    layout->addLayout(buttons);
    // The window starts at 85% of the canvas, 680 x 476, with 50 more in height for the button
    // row.
    resize(static_cast<int>(picture::Canvas_width * 0.85), static_cast<int>(picture::Canvas_height * 0.85) + 50);

    // qOverload selects the parameterless QWidget::update, so any change of the selected report
    // repaints the view.
    connect(cboReport, &QComboBox::currentIndexChanged, picPicture, qOverload<>(&QWidget::update));
    connect(cmdSavePng, &QPushButton::clicked, this, &TfrmPicture::cmdSavePngClick);
    connect(cmdSaveSvg, &QPushButton::clicked, this, &TfrmPicture::cmdSaveSvgClick);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmPicture::Set_runs(std::vector<Run_record> new_runs)
{
    runs = std::move(new_runs);
    cboReport->clear();
    for (size_t i = 0; i < runs.size(); ++i) cboReport->addItem(QStringLiteral("Bericht %1").arg(i + 1));
    // The last run is selected; with no runs this sets -1, so the combo box stays empty and the
    // view stays blank.
    cboReport->setCurrentIndex(static_cast<int>(runs.size()) - 1);
    const bool any = !runs.empty();
    cmdSavePng->setEnabled(any);
    cmdSaveSvg->setEnabled(any);
    picPicture->update();
}

// The result is 0 when there are no runs, which Save_picture treats as nothing to save.
int TfrmPicture::Shown_number() const { return runs.empty() ? 0 : cboReport->currentIndex() + 1; }

void TfrmPicture::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is placed in the available screen area only on its first show, so where the user
    // later moves it is kept.
    if (!shown_before) {
        shown_before = true;
        platform_qt::Place_in_available_area(this);
    }
}

void TfrmPicture::Save_picture(const char* extension, std::string (*bytes_of)(const Run_record&, int))
{
    // The whole save runs inside platform::Run_guarded, including the File_error the byte
    // functions can throw.
    platform::Run_guarded([&] {
        const int number = Shown_number();
        if (number == 0) return;
        const std::string ext = extension;
        const auto chosen = platform::Current_host().Ask_save_file_name_of_type(
            "grafik_" + std::to_string(number) + "." + ext, "*." + ext);
        // If the dialog is cancelled there is no name, and nothing is written.
        if (!chosen) return;
        // number - 1 turns the 1-based number back into the index into runs.
        platform::Write_file_bytes(*chosen, bytes_of(runs[static_cast<size_t>(number - 1)], number));
    });
}

void TfrmPicture::cmdSavePngClick() { Save_picture("png", Picture_png_bytes); }

void TfrmPicture::cmdSaveSvgClick() { Save_picture("svg", Picture_svg_bytes); }
