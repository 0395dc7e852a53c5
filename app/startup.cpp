#include "startup.h"

#include "TemplateResults.h"
#include "quentar_Form.h"

void Create_windows(std::optional<std::string> data_folder)
{
    frmTemplate = new TfrmTemplate(std::move(data_folder));
    frmTemplateResults = new TfrmTemplateResults();
    frmTemplateResults->hide();
    frmTemplateResults->Set_worksheet(frmTemplate);
}

void Destroy_windows()
{
    delete frmTemplateResults;
    frmTemplateResults = nullptr;
    delete frmTemplate;
    frmTemplate = nullptr;
}
