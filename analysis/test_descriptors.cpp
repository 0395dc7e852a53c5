/*
 * Holds every single-case test in one static table, built on the first call and shared by all
 * lookups. Lookups by name, power test or difference test scan the table in order and return the
 * first match. The power and difference lookups throw logic_error when no entry matches.
 * Alternative names are indexed by the enum's underlying value, so the name list must follow the
 * enum's order.
 */
#include "test_descriptors.h"

#include <stdexcept>

namespace analysis {

const std::vector<Test_descriptor>& Test_descriptors()
{
    using A = Alternative;
    using K = Test_kind;
    using M = Power_method;
    using P = Power_test;
    // The fields follow the struct's order: name, caption, kind, default alternative, two_tasks,
    // covariates, draws, power test, power method and difference test. "bsdt-cov" has no power
    // test, so no Power_test value can resolve to it.
    static const std::vector<Test_descriptor> tests = {
        {"td", "deficit", K::exact, A::less, false, false, false, P::deficit, M::exact, std::nullopt},
        {"udt", "unstandardized difference", K::exact, A::two_sided, true, false, false,
         P::unstandardized_difference, M::exact, Difference_test::unstandardized},
        {"rsdt", "revised standardized difference", K::exact, A::two_sided, true, false, false,
         P::revised_standardized_difference, M::simulated, Difference_test::revised_standardized},
        {"btd", "Bayesian deficit", K::bayesian, A::less, false, false, true, P::bayesian_deficit,
         M::simulated, std::nullopt},
        {"bsdt", "Bayesian standardized difference", K::bayesian, A::two_sided, true, false, true,
         P::bayesian_standardized_difference, M::simulated, std::nullopt},
        {"btd-cov", "Bayesian deficit with a covariate", K::bayesian, A::less, false, true, true,
         P::bayesian_covariate_deficit, M::simulated, std::nullopt},
        {"bsdt-cov", "Bayesian standardized difference with covariates", K::bayesian, A::two_sided, true, true, true,
         std::nullopt, M::simulated, std::nullopt},
    };
    return tests;
}

const Test_descriptor* Test_named(std::string_view name)
{
    for (const auto& test : Test_descriptors())
        if (name == test.name) return &test;
    return nullptr;
}

// Entries whose power is empty never compare equal to a value, so only the six entries that have a
// power test can match.
const Test_descriptor& Descriptor_of(Power_test test)
{
    for (const auto& descriptor : Test_descriptors())
        if (descriptor.power == test) return descriptor;
    throw std::logic_error("a power test without a descriptor");
}

// Only "udt" and "rsdt" carry a difference test. Every other entry's empty optional never matches.
const Test_descriptor& Descriptor_of(Difference_test test)
{
    for (const auto& descriptor : Test_descriptors())
        if (descriptor.difference == test) return descriptor;
    throw std::logic_error("a difference test without a descriptor");
}

const std::vector<std::string>& Alternative_names()
{
    static const std::vector<std::string> names = {"less", "greater", "two-sided"};
    return names;
}

std::string Name_of(Alternative alternative)
{
    // The enum value is used directly as an index. "less" is 0, "greater" is 1 and "two-sided" is
    // 2.
    return Alternative_names()[static_cast<size_t>(alternative)];
}

std::optional<Alternative> Alternative_named(std::string_view name)
{
    // The position of the first matching name is cast back to Alternative, which mirrors what
    // Name_of does.
    for (size_t i = 0; i < Alternative_names().size(); ++i)
        if (name == Alternative_names()[i]) return static_cast<Alternative>(i);
    return std::nullopt;
}

} // namespace analysis
