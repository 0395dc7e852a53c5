#pragma once
// Number forms that every block of the report shares.

#include <string>

#include "number_format.h"

namespace analysis {

// A percentage as the report prints it: six decimals and a percent sign.
inline std::string Percent(double value) { return platform::Fixed(value, 6) + "%"; }

} // namespace analysis
