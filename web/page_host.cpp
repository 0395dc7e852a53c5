/*
 * The host captures the current host before installing itself, so its destructor can reinstall
 * that one. It also sets distrib's decimal separator, and printing always throws Printer_error.
 */
#include "page_host.h"

#include "distrib.h"
#include "run_time_errors.h"

namespace web {

Page_host::Page_host(char decimal_separator) : separator(decimal_separator), previous(&platform::Current_host())
{
    platform::Install_host(this);
    distrib::Set_decimal_separator(decimal_separator);
}

Page_host::~Page_host() { platform::Install_host(previous); }

void Page_host::Print_text(const std::string&) { throw platform::Printer_error("No printer"); }

} // namespace web
