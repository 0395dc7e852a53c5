/*
 * Lays out an analysis's variables as the tasks followed by the covariates. It refuses any name
 * that repeats without regard to case, and records where each covariate sits in that order; the
 * summary is left empty.
 */
#include "covariate_controls.h"

#include "case_fold.h"

namespace series {

std::vector<std::string> Covariate_controls::Variables() const
{
    std::vector<std::string> names = tasks;
    names.insert(names.end(), covariates.begin(), covariates.end());
    return names;
}

Variable_named_twice::Variable_named_twice(const std::string& name)
    : std::runtime_error("the variable \"" + name + "\" is named twice among the tasks and covariates"), name(name)
{
}

Covariate_controls Covariate_layout(const std::vector<std::string>& tasks, const std::vector<std::string>& covariates)
{
    Covariate_controls controls;
    controls.tasks = tasks;
    controls.covariates = covariates;
    const std::vector<std::string> names = controls.Variables();
    // Each pair is compared once, so tasks {"A","b"} with covariates {"B"} throw, naming the later
    // one, "B".
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (Case_folded(names[i]) == Case_folded(names[j])) throw Variable_named_twice(names[i]);
    // A covariate's index is its place after all tasks: two tasks and covariates {"age","edu"}
    // give 2 and 3.
    for (size_t i = 0; i < covariates.size(); ++i)
        controls.covariate_indexes.push_back(static_cast<int>(tasks.size() + i));
    return controls;
}

} // namespace series
