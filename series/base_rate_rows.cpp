/*
 * Translates the base-rate rule and tail enums to and from their text names through two small
 * tables, searched linearly in both directions. It also names the table's columns and turns each
 * result row into cells in that same column order.
 */
#include "base_rate_rows.h"

#include <utility>

namespace series {

namespace {

// An array of unknown bound, so each table takes its length from its initializer; Value_of and
// Name_of receive that length as N.
template <class Enum>
using Names = std::pair<Enum, std::string_view>[];

const Names<analysis::Base_rate_rule> Rule_names = {{analysis::Base_rate_rule::low, "low"},
                                                    {analysis::Base_rate_rule::deviation, "deviation"},
                                                    {analysis::Base_rate_rule::pairwise, "pairwise"}};
const Names<analysis::Deviation_tail> Tail_names = {{analysis::Deviation_tail::two, "two"},
                                                    {analysis::Deviation_tail::low, "low"}};

// An exact, case-sensitive match against each name, where the first hit wins; an unknown name
// gives nullopt.
template <class Enum, size_t N>
std::optional<Enum> Value_of(const std::pair<Enum, std::string_view> (&names)[N], std::string_view name)
{
    for (const auto& [value, text] : names)
        if (text == name) return value;
    return std::nullopt;
}

// A value missing from the table gives an empty string.
template <class Enum, size_t N>
std::string Name_of(const std::pair<Enum, std::string_view> (&names)[N], Enum value)
{
    for (const auto& [entry, text] : names)
        if (entry == value) return std::string(text);
    return {};
}

} // namespace

std::optional<analysis::Base_rate_rule> Base_rate_rule_of(std::string_view name) { return Value_of(Rule_names, name); }
std::string Base_rate_rule_name(analysis::Base_rate_rule rule) { return Name_of(Rule_names, rule); }
std::optional<analysis::Deviation_tail> Deviation_tail_of(std::string_view name) { return Value_of(Tail_names, name); }
std::string Deviation_tail_name(analysis::Deviation_tail tail) { return Name_of(Tail_names, tail); }

const std::vector<std::string>& Base_rate_columns()
{
    // The cells in Base_rate_cells are pushed in this same order, so the two must change together.
    static const std::vector<std::string> names = {"j", "p", "se"};
    return names;
}

std::vector<std::vector<Cell>> Base_rate_cells(const analysis::Base_rate_result& result)
{
    std::vector<std::vector<Cell>> rows;
    for (const auto& row : result.rows) rows.push_back({row.count_at_least, row.p, row.se});
    return rows;
}

int Counted_statistics(analysis::Base_rate_rule rule, int k)
{
    // The pairwise rule counts pairs, k choose 2: k = 5 gives 5 * 4 / 2 = 10. The other rules
    // count k scores.
    return rule == analysis::Base_rate_rule::pairwise ? k * (k - 1) / 2 : k;
}

} // namespace series
