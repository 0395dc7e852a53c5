#pragma once
// The names the page knows a change fault, a figure and an index by.

#include <string_view>

#include "change_over_time.h"

namespace web {

std::string_view Change_fault_name(analysis::Change_fault fault);
std::string_view Change_figure_name(analysis::Change_figure figure);
std::string_view Change_index_name(analysis::Change_index index);

} // namespace web
