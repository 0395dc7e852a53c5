#pragma once
// The power table written whole (it has at most a few thousand rows): as
// CSV, or as JSON with the question and the search before the rows.

#include <string>

#include "power_rows.h"

namespace series {

std::string Power_csv_text(const Power_request& request, const Power_table& table);
std::string Power_json_text(const Power_request& request, const Power_table& table);

} // namespace series
