// power(): the exact power of the deficit and unstandardized difference
// tests (and the search for the smallest n), the simulated power of the
// others, as talvern-cli power computes them.

#include "border.h"
#include "power_rows.h"
#include "test_descriptors.h"

namespace {

analysis::Power_test Test_of(const std::string& name)
{
    const analysis::Test_descriptor* test = analysis::Test_named(name);
    return test && test->power ? *test->power : analysis::Power_test::deficit;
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
    series::Power_request request;
    request.question = q;
    request.ns.assign(ns.begin(), ns.end());
    if (ns.size() == 0) request.target = target;
    request.step_gain = step_gain;
    request.simulation.simulations = static_cast<long>(simulations);
    request.simulation.draws = draws;
    request.simulation.seed = talvern_r::Seed_of(seed);
    request.simulation.threads = threads;
    std::vector<int> sizes;
    std::vector<double> powers, ses;
    bool reached = true;
    try {
        analysis::Check_question(q);
        // Called on this thread between blocks of simulations.
        const series::Power_table table =
            series::Compute_power_table(request, [](long, long) { talvern_r::Check_interrupt(); });
        for (const auto& row : table.rows) {
            sizes.push_back(row.n);
            powers.push_back(row.power);
            if (row.simulated) ses.push_back(row.simulated->se);
        }
        if (table.search) reached = table.search->stop == analysis::Search_stop::reached;
    } catch (const analysis::EPower_argument_error& e) {
        talvern_r::Stop("", e.what());
    }
    return Rcpp::List::create(Rcpp::Named("n") = sizes, Rcpp::Named("power") = powers, Rcpp::Named("se") = ses,
                              Rcpp::Named("effect") = analysis::Standardized_effect(q),
                              Rcpp::Named("reached") = reached);
}

// The tests power() knows, by the command line's names, from the core's
// table of the tests.
// [[Rcpp::export(.power_tests)]]
std::vector<std::string> Power_tests()
{
    return analysis::Test_names([](const analysis::Test_descriptor& test) { return test.power.has_value(); });
}

// The traits of a test the R side checks its arguments by, from the core.
// [[Rcpp::export(.power_traits)]]
Rcpp::List Power_traits(std::string test)
{
    const analysis::Power_test t = Test_of(test);
    const analysis::Alternative alternative = analysis::Descriptor_of(t).default_alternative;
    return Rcpp::List::create(Rcpp::Named("two_tasks") = analysis::Is_two_task(t),
                              Rcpp::Named("alternative") = alternative == analysis::Alternative::two_sided
                                                               ? std::string("two.sided")
                                                               : analysis::Name_of(alternative),
                              Rcpp::Named("covariate") = analysis::Has_covariate(t),
                              Rcpp::Named("simulated") = analysis::Is_simulated(t),
                              Rcpp::Named("smallest_n") = analysis::Smallest_n(t));
}
