#pragma once
// The single-case tests in one table: each test's name as the tables, the
// command line and the page speak it, its kind, its default alternative and
// what it needs. Option checks, help texts, the page's lists and the power
// calculations read it instead of keeping lists of their own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alternative.h"
#include "analysis_types.h"
#include "power_types.h"

namespace analysis {

enum class Test_kind { exact, bayesian };

// How the power of a test is found: exactly or by simulation.
enum class Power_method { exact, simulated };

struct Test_descriptor {
    const char* name;    // "td", "udt", ...
    const char* caption; // "deficit" as a help text lists it
    Test_kind kind;
    Alternative default_alternative;
    bool two_tasks;  // a difference between two tasks
    bool covariates; // against the score predicted from covariates
    bool draws;      // Monte Carlo draws of its own (the Bayesian tests)
    // The test of talvern-cli power, and how its power is found; none when
    // the power calculations do not know it.
    std::optional<Power_test> power;
    Power_method power_method;
    // The dissociation table's difference test; none for the others.
    std::optional<Difference_test> difference;
};

// Every test, in the order the lists show them.
const std::vector<Test_descriptor>& Test_descriptors();

// The test of that name; none for another name.
const Test_descriptor* Test_named(std::string_view name);
const Test_descriptor& Descriptor_of(Power_test test);
const Test_descriptor& Descriptor_of(Difference_test test);

// The names of the tests that pass keep(descriptor), in the table's order.
template <class Keep>
std::vector<std::string> Test_names(Keep keep)
{
    std::vector<std::string> names;
    for (const auto& test : Test_descriptors())
        if (keep(test)) names.emplace_back(test.name);
    return names;
}

// "less", "greater", "two-sided" and back.
const std::vector<std::string>& Alternative_names();
std::string Name_of(Alternative alternative);
std::optional<Alternative> Alternative_named(std::string_view name);

} // namespace analysis
