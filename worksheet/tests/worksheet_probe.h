#pragma once
// What the worksheet's GUI tests share: a folder and a recorder of their own
// for each test, and the worksheet's fields read by number.

#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include "quentar_Form.h"
#include "recorder.h"
#include "settings.h"

namespace worksheet_probe {

// A fresh folder for the control-data file, so that tests never share one,
// and a recorder standing in for the desktop's messages.
struct Test_place {
    Test_place() { Set_application_texts(); }
    std::string Folder() const { return folder.path().toStdString(); }
    QString File_path() const { return folder.filePath("talvern.txt"); }

    QTemporaryDir folder;
    platform::Recorder recorder;
};

inline QLineEdit* Field(int k) { return frmTemplate->Fields()[k - 1]; }

inline QStringList Field_texts()
{
    QStringList texts;
    for (QLineEdit* field : frmTemplate->Fields()) texts << field->text();
    return texts;
}

} // namespace worksheet_probe
