#pragma once
// The control-data file: the worksheet's eight field texts of the last
// accepted run, each followed by one blank, on one line without a line end.
// The first six values are read back at the next start, so that one control
// sample serves many patients. No window is needed here: writing takes the
// eight texts, reading hands each value's display text to the caller.
//
// Every failure is a platform::EInOutError with the run-time library's
// message ("File access denied", "Disk full", "I/O error <n>", "Invalid
// numeric input"), or one naming what stands at the file's name when that is
// no file (a folder, a named pipe, a device); the file is closed again in
// every case.

#include <array>
#include <functional>
#include <string>

namespace control_data {

// The file's full name: folder, a separator, file name. An empty folder
// gives the file name at the root, as an executable without a folder would.
std::string Data_file_path(const std::string& folder, const std::string& file_name);

// True when a regular file of that name exists (a link to one counts).
bool File_exists(const std::string& path);

// True when the name leads to anything at all: a file, a folder, a pipe.
// A link that leads nowhere does not count.
bool Exists(const std::string& path);

// Replaces the file, all at once, by one holding the eight texts as given,
// each followed by one blank. Blanks inside a text, which the analysis skips,
// are left out, and a text of blanks alone is stored as 0, so that the file
// reads back as the values the analysis used. A failure leaves the old file as it was.
// A link at the name is replaced, never followed; a folder there is an error.
void Save(const std::string& path, const std::array<std::string, 8>& field_texts);

// Called with the field number (1, 2, ...) and the display text of each value
// as soon as it is read, so that the values read before a failure stay shown.
using Show_value = std::function<void(int field, const std::string& text)>;

// Reads the first count values of an existing file in display form. Values
// missing at the end of the file are 0, and so are those after more than
// 1 MiB of white space. Throws at the first value that is not a number; the
// later fields are then not shown. Only a regular file is read (a link to
// one is followed); anything else throws before a value is shown, without
// waiting for a pipe or a device.
void Load(const std::string& path, int count, const Show_value& show);

// Deletes the file when a regular file of that name exists; throws when it
// exists and stays. Of a link to a file only the link is removed; a folder,
// a pipe or a device at the name is left alone.
void Delete(const std::string& path);

// One value of the file as a number: optional sign, digits, optional point
// and digits, optional exponent. A lone point is 0; anything else that does
// not match, a lone sign included, throws Invalid_numeric_input.
double Value_of(const std::string& text);

// A value in general notation with six significant digits and a point,
// whatever the locale; the exponent form is 1E-5, 2E6.
std::string Shown_value(double value);

} // namespace control_data
