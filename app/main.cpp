// The program entry: --help and --version answered without a window, Qt's
// own dialogs in the user's language, then the two windows. The distribution
// module has already seeded its random generator from the clock while the
// program was loaded.

#include <clocale>
#include <iostream>

#include "application.h"
#include "arguments.h"
#include "distrib.h"
#include "host.h"
#include "qt_host.h"
#include "quentar_Form.h"
#include "settings.h"
#include "startup.h"
#include "translations.h"

int main(int argc, char* argv[])
{
    if (const auto status = Answer_information_arguments(argc, argv, std::cout)) return *status;
    Set_application_texts();
    platform_qt::Application application(argc, argv);
    platform_qt::Load_toolkit_translations(application);
    // Qt takes the C library's locale from the environment; numbers are
    // formatted with the separator the host reports, so the C library keeps
    // writing points.
    std::setlocale(LC_NUMERIC, "C");
    platform_qt::Qt_host host;
    platform::Install_host(&host);
    distrib::Set_decimal_separator(host.Decimal_separator());

    Create_windows();
    frmTemplate->show();
    int result = application.exec();
    Destroy_windows();
    platform::Install_host(nullptr);
    return result;
}
