#pragma once
// The control sample of an analysis with covariates: the tasks first, then
// the covariates, as one summary over all of them.

#include <stdexcept>
#include <string>
#include <vector>

#include "covariate_model.h"

namespace series {

struct Covariate_controls {
    analysis::Control_summary summary;
    std::vector<std::string> tasks;
    std::vector<std::string> covariates;
    std::vector<int> covariate_indexes; // into summary, after the tasks

    // The tasks, then the covariates: the order of the summary's variables.
    std::vector<std::string> Variables() const;
};

// A variable named twice among the tasks and covariates (names compared
// without regard to case).
class Variable_named_twice : public std::runtime_error {
public:
    explicit Variable_named_twice(const std::string& name);
    std::string name;
};

// The tasks and covariates laid out, the summary still empty. Throws
// Variable_named_twice.
Covariate_controls Covariate_layout(const std::vector<std::string>& tasks, const std::vector<std::string>& covariates);

} // namespace series
