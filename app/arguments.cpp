/*
 * Answers --help and --version before any window opens: the first of them found in argv is written
 * to the stream, flushed, and the stream's state becomes the exit status; every other argument is
 * skipped.
 */
#include "arguments.h"

#include <string_view>

#include "build_info.h"

namespace {

constexpr std::string_view Help_text =
    "Aufruf: talvern [--help] [--version]\n"
    "\n"
    "Talvern \xE2\x80\x93 Dissoziationen in Einzelfallstudien: der Rechner f\xC3\xBCr Einzelfallstudien\n"
    "in der Neuropsychologie mit Arbeitsblatt und Ergebnisfenster.\n"
    "\n"
    "  --help     diese Hilfe zeigen und beenden\n"
    "  --version  die Version zeigen und beenden\n"
    "\n"
    "Andere Argumente werden \xC3\xBC" "bergangen. Fallserien rechnet talvern-cli (talvern-cli --help).\n";

} // namespace

std::optional<int> Answer_information_arguments(int argc, const char* const* argv, std::ostream& out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version") {
            out << "talvern " << build_info::Version << '\n';
        } else if (argument == "--help") {
            out << Help_text;
        } else {
            continue;
        }
        // Flushing before the stream is tested makes a failed write, such as to a closed standard
        // output, give status 1 rather than 0.
        out.flush();
        return out ? 0 : 1;
    }
    return std::nullopt;
}
