#pragma once
// Published norms as summary figures in a JSON file:
//   {"n": 160,
//    "variables": [{"name": "memory", "mean": 41.3, "sd": 13.2},
//                  {"name": "age", "mean": 63.8, "sd": 8.42}],
//    "correlations": [[1, -0.58], [-0.58, 1]]}
// the correlation matrix in the order of the variables: symmetric (two
// triangles within 1e-12 of each other are taken as their mean), with a
// unit diagonal, positive definite. No member may be given twice.

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "covariate_model.h"

namespace series {

// Control figures with the names of their variables.
struct Named_summary {
    std::vector<std::string> names;
    analysis::Control_summary summary;

    // The index of the variable of this name (any case), or nothing.
    std::optional<int> Index(const std::string& name) const;
};

// Reads and checks a norms file; file_name names it in messages. Throws
// Input_error with "FILE: reason", the reason naming the problem (a member
// missing, given twice or of the wrong kind, a matrix that is not symmetric, has no unit
// diagonal or is not positive definite).
Named_summary Read_norms(std::istream& in, const std::string& file_name);

// The figures of the named variables, in their order. Throws Input_error
// "FILE: no variable "NAME" in the norms" for a name the norms lack.
// The control sample of a dissociation from the summary of its two tasks
// (X first), in full precision.
analysis::Control_sample Two_task_sample(const analysis::Control_summary& summary);

analysis::Control_summary Summary_of(const Named_summary& norms, const std::vector<std::string>& names,
                                     const std::string& file_name);

} // namespace series
