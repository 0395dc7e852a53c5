#pragma once
// The control-data file: the worksheet's eight field texts of the last
// accepted run, each followed by one blank, on one line without a line end.
// The first six values are read back at the next start, so that one control
// sample serves many patients. No window is needed here: writing takes the
// eight texts, reading hands each value's display text to the caller.
//
// Every failure is a platform::EInOutError with the run-time library's
// message ("File access denied", "Disk full", "I/O error <n>", "Invalid
// numeric input"); the file is closed again in every case.

#include <array>
#include <functional>
#include <string>

namespace control_data {

// The file's full name: folder, a separator, file name. An empty folder
// gives the file name at the root, as an executable without a folder would.
std::string Data_file_path(const std::string& folder, const std::string& file_name);

// True when a regular file of that name exists.
bool File_exists(const std::string& path);

// Replaces the file by one holding the eight texts exactly as given, each
// followed by one blank. A failure may leave the file missing or holding
// only the texts written before it.
void Save(const std::string& path, const std::array<std::string, 8>& field_texts);

// Called with the field number (1, 2, ...) and the display text of each value
// as soon as it is read, so that the values read before a failure stay shown.
using Show_value = std::function<void(int field, const std::string& text)>;

// Reads the first count values of an existing file in display form. Values
// missing at the end of the file are 0. Throws at the first value that is not
// a number; the later fields are then not shown.
void Load(const std::string& path, int count, const Show_value& show);

// Deletes the file when it exists; throws when it exists and stays.
void Delete(const std::string& path);

// One value of the file as a number: optional sign, digits, optional point
// and digits, optional exponent. A lone point is 0; anything else that does
// not match, a lone sign included, throws Invalid_numeric_input.
double Value_of(const std::string& text);

// A value in general notation with six significant digits and a point,
// whatever the locale; the exponent form is 1E-5, 2E6.
std::string Shown_value(double value);

} // namespace control_data
