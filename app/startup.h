#pragma once
// The program's two windows, created in start-up order: the worksheet first
// (its creation handler loads the control data, so a failed load is reported
// before any window shows), then the results viewer, hidden, which is handed
// the worksheet to return to.

#include <optional>
#include <string>

// data_folder replaces the executable's folder as the home of the
// control-data file; tests give each run its own.
void Create_windows(std::optional<std::string> data_folder = std::nullopt);
// Frees both windows once the event loop has ended.
void Destroy_windows();
