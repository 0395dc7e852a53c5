// power(): the exact power of the deficit and unstandardized difference
// tests (and the search for the smallest n), the simulated power of the
// others, as talvern-cli power computes them.

#include "border.h"
#include "power_exact.h"
#include "power_simulation.h"
#include "sample_size_search.h"

namespace {

analysis::Power_test Test_of(const std::string& name)
{
    if (name == "udt") return analysis::Power_test::unstandardized_difference;
    if (name == "rsdt") return analysis::Power_test::revised_standardized_difference;
    if (name == "btd") return analysis::Power_test::bayesian_deficit;
    if (name == "bsdt") return analysis::Power_test::bayesian_standardized_difference;
    if (name == "btd-cov") return analysis::Power_test::bayesian_covariate_deficit;
    return analysis::Power_test::deficit;
}

} // namespace

// question: case_x, case_y, mean_x, mean_y, sd_x, sd_y, r, covariate mean,
// SD and r, the patient's covariate, alpha. ns empty: the search for target.
// [[Rcpp::export(.power_rows)]]
Rcpp::List Power_rows(std::string test, std::string alternative, Rcpp::NumericVector question, Rcpp::IntegerVector ns,
                      double target, double step_gain, double simulations, int draws, double seed, int threads)
{
    analysis::Power_question q;
    q.test = Test_of(test);
    q.alternative = talvern_r::Alternative_of(alternative);
    q.case_x = question[0];
    q.case_y = question[1];
    q.mean_x = question[2];
    q.mean_y = question[3];
    q.sd_x = question[4];
    q.sd_y = question[5];
    q.r = question[6];
    q.covariate_mean = question[7];
    q.covariate_sd = question[8];
    q.covariate_r = question[9];
    q.case_covariate = question[10];
    q.alpha = question[11];
    std::vector<int> sizes;
    std::vector<double> powers, ses;
    bool reached = true;
    try {
        analysis::Check_question(q);
        if (ns.size() == 0) {
            const auto search = analysis::Search_sample_size(q, target, step_gain);
            for (const auto& tried : search.tried) {
                sizes.push_back(tried.n);
                powers.push_back(tried.power);
            }
            reached = search.stop == analysis::Search_stop::reached;
        } else if (!analysis::Is_simulated(q.test)) {
            for (const int n : ns) {
                talvern_r::Check_interrupt();
                sizes.push_back(n);
                powers.push_back(analysis::Exact_power(q, n));
            }
        } else {
            analysis::Simulation_options options;
            options.simulations = static_cast<long>(simulations);
            options.draws = draws;
            options.seed = talvern_r::Seed_of(seed);
            options.threads = threads;
            for (const int n : ns) {
                // Called on this thread between blocks of simulations.
                const auto simulated =
                    analysis::Simulate_power(q, n, options, [](long) { talvern_r::Check_interrupt(); });
                sizes.push_back(n);
                powers.push_back(simulated.power);
                ses.push_back(simulated.se);
            }
        }
    } catch (const analysis::EPower_argument_error& e) {
        talvern_r::Stop("", e.what());
    }
    return Rcpp::List::create(Rcpp::Named("n") = sizes, Rcpp::Named("power") = powers, Rcpp::Named("se") = ses,
                              Rcpp::Named("effect") = analysis::Standardized_effect(q),
                              Rcpp::Named("reached") = reached);
}

// The traits of a test the R side checks its arguments by, from the core.
// [[Rcpp::export(.power_traits)]]
Rcpp::List Power_traits(std::string test)
{
    const analysis::Power_test t = Test_of(test);
    return Rcpp::List::create(Rcpp::Named("two_tasks") = analysis::Is_two_task(t),
                              Rcpp::Named("covariate") = analysis::Has_covariate(t),
                              Rcpp::Named("simulated") = analysis::Is_simulated(t),
                              Rcpp::Named("smallest_n") = analysis::Smallest_n(t));
}
