#pragma once
// The signals that end the program (Ctrl-C, SIGTERM, SIGHUP, a file size
// limit, a closed pipe, ...) end an unfinished progress line and remove its
// temporary output files first; the
// program then ends by the same signal, so that its caller sees exit status
// 128 + signal, and the files it would have replaced stay as they were. A
// signal that was ignored when the program started stays ignored, so that a
// write past a file size limit (SIGXFSZ ignored) or to a closed pipe
// (SIGPIPE ignored) fails with a message instead.

namespace cli {

void Remove_temporary_files_on_signals();

} // namespace cli
