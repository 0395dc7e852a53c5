#pragma once
// The program-wide settings: two texts set at program entry, before any
// window exists, and two counts fixed when the worksheet is created.

#include <string>

extern std::string Application_title;
extern std::string Data_file_name;
extern int Input_count;
extern int Stored_input_count;

// Program entry sets the two texts through this, before creating any window.
void Set_application_texts();
