#pragma once
// Result files: the viewer's text as a plain single-byte text file, the way
// the clinicians' other tools read it.
//
// Bytes: Windows-1252, lines separated by CR LF (a "\n" or a "\r\n" of the
// text becomes one CR LF; a lone "\r" is kept), no header, no trailer, no
// byte-order mark. Windows-1252 holds ASCII, all of Latin-1 (ä ö ü Ä Ö Ü ß,
// µ, ±, ², °, ...) and the typographic marks of its 0x80-0x9F block (€ – — „ “
// ” … and the like). A character it cannot hold (Greek, arrows, emoji, ...)
// is written as "?", one per character, so the file stays readable and line
// lengths stay as they were; the save never fails on a character.

#include <string>

namespace platform {

// The bytes of a result file holding text (UTF-8).
std::string Result_file_bytes(const std::string& text);

// Replaces path, all at once, by a file holding Result_file_bytes(text) (see
// Write_file_bytes). A failure leaves an existing file as it was and throws
// File_error(errno): "File access denied", "Disk full" or "I/O error <n>".
void Write_result_file(const std::string& path, const std::string& text);

} // namespace platform
