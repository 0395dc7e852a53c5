#include "signals.h"

#include <csignal>

#include <unistd.h>

#include "progress.h"

#include "temporary_files.h"

namespace cli {

namespace {

// Only async-signal-safe calls: write, unlink (in the registry), raise.
extern "C" void Remove_and_end(int signal)
{
    // The shell's prompt would otherwise start on the progress line.
    if (Progress_line_open) {
        const ssize_t written = ::write(STDERR_FILENO, "\n", 1);
        static_cast<void>(written);
    }
    platform::Remove_temporary_files_now();
    // SA_RESETHAND has restored the default action; the signal arrives again
    // as soon as the handler returns, and ends the process.
    ::raise(signal);
}

} // namespace

void Remove_temporary_files_on_signals()
{
    // SIGABRT: an uncaught exception or a failed check ends the program
    // through abort(), which would leave the files too.
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2, SIGABRT}) {
        struct sigaction old;
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = Remove_and_end;
        sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace cli
