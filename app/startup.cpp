#include "startup.h"

#include <QAction>

#include "TemplateResults.h"
#include "quentar_Form.h"

void Create_windows(std::optional<std::string> data_folder)
{
    frmTemplate = new TfrmTemplate(std::move(data_folder));
    frmTemplateResults = new TfrmTemplateResults();
    frmTemplateResults->hide();
    frmTemplateResults->Set_worksheet(frmTemplate);
    // Switching the extras on draws their samples for the worksheet's
    // figures while the user returns to it.
    TfrmTemplate* worksheet = frmTemplate;
    QObject::connect(frmTemplateResults->mnuAppendExtras, &QAction::toggled, worksheet, [worksheet](bool on) {
        if (on) worksheet->Draw_extras_ahead();
    });
}

void Destroy_windows()
{
    delete frmTemplateResults;
    frmTemplateResults = nullptr;
    delete frmTemplate;
    frmTemplate = nullptr;
}
