/*
 * Builds the JSON text that Table_writer::Begin_columns puts before "patients" in the deficit and
 * covariate dissociation tables. ordered_json keeps the members in the order written, and the draw
 * settings are appended by hand when the options hold them.
 */
#include "table_members.h"

#include <nlohmann/json.hpp>

#include "table.h"
#include "test_descriptors.h"

namespace series {

namespace {

// The members of an object without its braces.
std::string Members_text(const nlohmann::ordered_json& members)
{
    const std::string text = members.dump();
    // A dumped object begins with "{" and ends with "}", so {"n":20} leaves "n":20.
    return text.substr(1, text.size() - 2);
}

} // namespace

std::string Deficit_json_members(const Deficit_options& options, int n)
{
    std::string text = Members_text({{"task", options.task},
                                     {"covariates", options.covariates},
                                     {"n", n},
                                     {"alternative", analysis::Name_of(options.test.alternative)},
                                     {"level", options.test.level}});
    // Draws and seed follow only when bayes is set, each with a leading comma after the five
    // members before them.
    if (options.bayes)
        text += ",\"draws\":" + std::to_string(options.bayes->draws) + ",\"seed\":" + std::to_string(options.bayes->seed);
    return text;
}

std::string Covariate_dissociation_json_members(const Covariate_dissociation_options& options, int n)
{
    std::string text = Members_text({{"tasks", options.tasks}, {"covariates", options.covariates}, {"n", n}});
    if (options.extras)
        text += ",\"draws\":" + std::to_string(options.extras->draws) + ",\"seed\":" +
                std::to_string(options.extras->seed) + ",\"prior\":" +
                nlohmann::json(Prior_name(options.extras->prior)).dump();
    return text;
}

} // namespace series
