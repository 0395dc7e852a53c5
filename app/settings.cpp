/*
 * Program-wide texts and counts; the texts get their values only through Set_application_texts.
 */
#include "settings.h"

std::string Application_title;
std::string Data_file_name;
int Input_count = 0;
int Stored_input_count = 0;

void Set_application_texts()
{
    Application_title = "TALVERN_Deutsche.EXE: Auf Dissoziationen in Einzelfallstudien testen";
    Data_file_name = "talvern.txt";
}
