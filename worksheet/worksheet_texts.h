#pragma once
// The worksheet's fixed texts: captions of its controls and the description
// shown at its top. The label captions double as the names of the fields in
// the warnings and in the report.

#include <array>
#include <string>

#include "input_captions.h"

namespace worksheet {

// The labels of the eight fields are the analysis's names of its inputs.
inline const std::array<std::string, 8>& Input_captions = analysis::Input_captions;

inline const std::string& Comments_caption = analysis::Comments_caption;
inline const std::string Test_choice_caption = "Benutzen Sie den...";
inline const std::string Standardized_test_caption = "überarbeiteten STANDARDIZED difference test";
inline const std::string Unstandardized_test_caption = "UNSTANDARDIZED difference test";
inline const std::string Compute_caption = "Berechnen";
inline const std::string Clear_data_caption = "Daten löschen";
inline const std::string Exit_caption = "Ende";

// The results viewer's caption while it shows a report: "Results viewer: "
// followed by the application title.
std::string Results_viewer_caption();

// One paragraph: the article it accompanies, what the program computes, and
// the credit for the German translation.
std::string Description();

} // namespace worksheet
