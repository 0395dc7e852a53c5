// The program entry. The distribution module has already seeded its random
// generator from the clock while the program was loaded.

#include <clocale>

#include "application.h"
#include "distrib.h"
#include "host.h"
#include "qt_host.h"
#include "quentar_Form.h"
#include "settings.h"
#include "startup.h"

int main(int argc, char* argv[])
{
    Set_application_texts();
    platform_qt::Application application(argc, argv);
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
