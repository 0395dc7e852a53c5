#pragma once
// The power table: for a single-case test and the population the patient
// and the controls come from, the power at each number of controls asked
// for, or the sizes a search for the smallest n tried. Its columns and rows
// as typed cells; the simulated tests' rows carry their Monte Carlo error.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cell.h"
#include "power_simulation.h"
#include "power_types.h"
#include "sample_size_search.h"

namespace series {

struct Power_request {
    analysis::Power_question question; // checked (analysis::Check_question)
    std::vector<int> ns;               // the sizes, when there is no target
    std::optional<double> target;      // the power a search looks for (exact tests)
    double step_gain = analysis::Default_step_gain;
    analysis::Simulation_options simulation; // of the simulated tests
};

struct Power_row {
    int n = 0;
    double power = 0;
    std::optional<analysis::Simulated_power> simulated;
};

struct Power_table {
    std::vector<Power_row> rows;
    std::optional<analysis::Sample_size_search> search; // with a target
};

// progress(done, total) follows the simulations of the simulated tests.
Power_table Compute_power_table(const Power_request& request,
                                const std::function<void(long, long)>& progress = {});

// The simulations a request runs in all (0 for the exact tests).
long Simulations_in_all(const Power_request& request);

const std::vector<std::string>& Power_columns();
std::vector<Cell> Power_cells(const Power_request& request, const Power_row& row);

// Whether the expected effect lies on the side the alternative does not
// test: its power then stays below alpha (a deficit where more is worse,
// tested with less).
bool Effect_on_untested_side(const analysis::Power_question& question);

} // namespace series
