#pragma once
// One cell of a table row, as every caller receives it: typed, not yet text.

#include <cstdint>
#include <string>
#include <variant>

namespace series {

// An empty cell, a number, a whole number (a seed takes all 64 bits) or a
// text.
using Cell = std::variant<std::monostate, double, int, std::uint64_t, std::string>;

} // namespace series
