/*
 * Builds the power table for a request in one of three ways. With a target, it runs a sample-size
 * search. For an exact test, it computes the exact power at each n. Otherwise it simulates the
 * power at each n. Each row is then turned into typed cells in the order of Power_columns, and
 * Simulations_in_all gives the total that progress counts toward.
 */
#include "power_rows.h"

#include "power_exact.h"
#include "test_descriptors.h"

namespace series {

long Simulations_in_all(const Power_request& request)
{
    // A search or an exact test runs no simulations, so there is nothing to count.
    if (request.target || !analysis::Is_simulated(request.question.test)) return 0;
    return request.simulation.simulations * static_cast<long>(request.ns.size());
}

Power_table Compute_power_table(const Power_request& request, const std::function<void(long, long)>& progress)
{
    const analysis::Power_question& q = request.question;
    Power_table table;
    if (request.target) {
        table.search = analysis::Search_sample_size(q, *request.target, request.step_gain);
        // The rows are the sizes the search tried, in the order it tried them.
        for (const auto& tried : table.search->tried) table.rows.push_back({tried.n, tried.power, std::nullopt});
    } else if (!analysis::Is_simulated(q.test)) {
        for (const int n : request.ns) table.rows.push_back({n, analysis::Exact_power(q, n), std::nullopt});
    } else {
        const long total = Simulations_in_all(request);
        long finished = 0;
        for (const int n : request.ns) {
            // Progress runs across all sizes, because finished holds the simulations of the
            // earlier ones. With 1000 simulations each and ns {10, 20}, done = 300 at n = 20
            // reports 1300 of 2000.
            const auto simulated = analysis::Simulate_power(q, n, request.simulation, [&](long done) {
                if (progress) progress(finished + done, total);
            });
            finished += request.simulation.simulations;
            table.rows.push_back({n, simulated.power, simulated});
        }
    }
    return table;
}

const std::vector<std::string>& Power_columns()
{
    static const std::vector<std::string> columns = {"test",  "n",  "alternative", "alpha", "effect",
                                                     "power", "se", "simulations", "seed"};
    return columns;
}

std::vector<Cell> Power_cells(const Power_request& request, const Power_row& row)
{
    const analysis::Power_question& q = request.question;
    std::vector<Cell> cells = {std::string(analysis::Descriptor_of(q.test).name), row.n,
                               analysis::Name_of(q.alternative), q.alpha, analysis::Standardized_effect(q), row.power};
    if (row.simulated)
        cells.insert(cells.end(),
                     {row.simulated->se, static_cast<int>(row.simulated->simulations), request.simulation.seed});
    else
        cells.insert(cells.end(), 3, std::monostate());
    return cells;
}

bool Effect_on_untested_side(const analysis::Power_question& q)
{
    const double effect = analysis::Standardized_effect(q);
    // Example: alternative less with effect +0.5 tests for a drop while the patient lies above the
    // mean.
    return (q.alternative == analysis::Alternative::less && effect > 0) ||
           (q.alternative == analysis::Alternative::greater && effect < 0);
}

} // namespace series
