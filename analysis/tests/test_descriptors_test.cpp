// The table of the tests against the power calculations' own traits, and the
// names of the tests and alternatives read back: a slip in the table would
// change what the command line, the page and the R package accept.

#include <gtest/gtest.h>

#include "power_types.h"
#include "test_descriptors.h"

namespace {

using analysis::Power_test;

TEST(Test_descriptors, AgreeWithThePowerCalculationsTraits)
{
    for (const Power_test test :
         {Power_test::deficit, Power_test::unstandardized_difference, Power_test::revised_standardized_difference,
          Power_test::bayesian_deficit, Power_test::bayesian_standardized_difference,
          Power_test::bayesian_covariate_deficit}) {
        const analysis::Test_descriptor& descriptor = analysis::Descriptor_of(test);
        SCOPED_TRACE(descriptor.name);
        EXPECT_EQ(analysis::Test_named(descriptor.name), &descriptor);
        EXPECT_EQ(descriptor.two_tasks, analysis::Is_two_task(test));
        EXPECT_EQ(descriptor.covariates, analysis::Has_covariate(test));
        EXPECT_EQ(descriptor.power_method == analysis::Power_method::simulated, analysis::Is_simulated(test));
        EXPECT_EQ(descriptor.draws, descriptor.kind == analysis::Test_kind::bayesian);
    }
    EXPECT_EQ(analysis::Test_named("zz"), nullptr);
    EXPECT_EQ(analysis::Test_names([](const auto& test) { return test.power.has_value(); }),
              (std::vector<std::string>{"td", "udt", "rsdt", "btd", "bsdt", "btd-cov"}));
}

TEST(Test_descriptors, NameTheDifferenceTestsAndAlternatives)
{
    EXPECT_STREQ(analysis::Descriptor_of(analysis::Difference_test::unstandardized).name, "udt");
    EXPECT_STREQ(analysis::Descriptor_of(analysis::Difference_test::revised_standardized).name, "rsdt");
    for (const auto& [alternative, name] :
         {std::pair{analysis::Alternative::less, "less"}, std::pair{analysis::Alternative::greater, "greater"},
          std::pair{analysis::Alternative::two_sided, "two-sided"}}) {
        EXPECT_EQ(analysis::Name_of(alternative), name);
        EXPECT_EQ(analysis::Alternative_named(name), alternative);
    }
    EXPECT_FALSE(analysis::Alternative_named("two.sided").has_value());
}

} // namespace
