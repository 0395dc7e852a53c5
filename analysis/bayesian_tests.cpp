// The Bayesian test for a deficit and the Bayesian standardized difference
// test: the argument checks, the patient's scores in standard units, and
// the evaluation against the posterior sample of the control sample (see
// posterior_samples.h), drawn once and shared by every patient with the
// same sample size, correlation and draw options. A case series meets the
// same score in many rows: the figures of a score are kept per thread, a
// bounded table keyed by the exact inputs.

#include "bayesian_tests.h"

#include <cmath>
#include <string>

#include "bounded_cache.h"
#include "posterior_samples.h"

namespace analysis {

namespace {

// Per thread, the figures of this many distinct scores (or pairs of
// scores); a few hundred bytes each.
constexpr std::size_t Kept_figures = 8192;

void Raise_if(bool failed, const std::string& what)
{
    if (failed) throw EBayesian_argument_error(what);
}

void Check_options(const Draw_options& options)
{
    Raise_if(options.draws < 1 || options.draws > Max_draws,
             "Die Zahl der Ziehungen muss zwischen 1 und " + std::to_string(Max_draws) + " liegen.");
}

void Check_size(int n, int smallest_n)
{
    Raise_if(n < smallest_n, "Die Bayes-Verfahren benötigen hier mindestens " + std::to_string(smallest_n) +
                                 " Kontrollpersonen.");
}

void Check_sample(double m, double s, int n, int smallest_n)
{
    Check_size(n, smallest_n);
    Raise_if(!std::isfinite(m), "Der Mittelwert der Kontrollgruppe ist keine endliche Zahl.");
    Raise_if(!(s > 0) || !std::isfinite(s), "Die Standardabweichung muss eine positive endliche Zahl sein.");
}

// The smallest control sample the difference test starts from: under the
// calibrated prior nu = n - 2, and the Bartlett factor needs chi-square(nu - 1)
// with at least one degree of freedom.
int Smallest_difference_n(const Draw_options& options) { return options.prior == Prior::calibrated ? 4 : 2; }

void Check_correlation(double r) { Raise_if(!(r > -1 && r < 1), "Die Korrelation muss zwischen -1 und +1 liegen."); }

void Check_score(double x) { Raise_if(!std::isfinite(x), "Der Testwert des Patienten ist keine endliche Zahl."); }

// The score in control standard deviations from the control mean.
double Standardized(double x, double m, double s)
{
    Check_score(x);
    double z = (x - m) / s;
    Raise_if(!std::isfinite(z), "Der Abstand des Patienten von der Kontrollgruppe ist zu groß für die Bayes-Verfahren.");
    return z;
}

} // namespace

EBayesian_argument_error::EBayesian_argument_error(const std::string& what) : std::invalid_argument(what) {}

Bayesian_deficit Bayesian_deficit_test(double m, double s, int n, double x, const Draw_options& options)
{
    return Bayesian_deficit_test(m, s, n, x, options, Draw_stream::deficit_x);
}

Bayesian_deficit Bayesian_deficit_test(double m, double s, int n, double x, const Draw_options& options,
                                       Draw_stream stream)
{
    Check_options(options);
    Check_sample(m, s, n, 2);
    const double z0 = Standardized(x, m, s);
    const bool below = x < m;
    using Key = Exact_key<6>;
    thread_local Figure_table<Key, Bayesian_deficit> figures(Kept_figures);
    const Key key{{Key_word(z0), Key_word(static_cast<int>(below)), Key_word(n), Key_word(options.draws),
                   options.seed, static_cast<std::uint64_t>(stream)}};
    Draw_tally tally(options.count, options.draws);
    return figures.Get(key, [&] {
        return Deficit_posterior::Shared(n, options.draws, options.seed, stream, &tally)->Evaluate(z0, below);
    });
}

Bayesian_difference Bayesian_difference_test(double mX, double sX, double mY, double sY, double r, int n, double x,
                                             double y, const Draw_options& options)
{
    Check_options(options);
    const int smallest_n = Smallest_difference_n(options);
    Check_sample(mX, sX, n, smallest_n);
    Check_sample(mY, sY, n, smallest_n);
    Check_correlation(r);
    const double zx0 = Standardized(x, mX, sX);
    const double zy0 = Standardized(y, mY, sY);
    const double sample_zdcc = (zx0 - zy0) / std::sqrt(2 - 2 * r);
    using Key = Exact_key<7>;
    thread_local Figure_table<Key, Bayesian_difference> figures(Kept_figures);
    const Key key{{Key_word(zx0), Key_word(zy0), Key_word(r), Key_word(n), Key_word(options.draws), options.seed,
                   static_cast<std::uint64_t>(options.prior)}};
    Draw_tally tally(options.count, options.draws);
    return figures.Get(key, [&] {
        return Difference_posterior::Shared(r, n, options, &tally)->Evaluate(zx0, zy0, sample_zdcc);
    });
}

Bayesian_difference Bayesian_difference_test(const Inputs& inputs, const Draw_options& options)
{
    const auto& c = inputs.control;
    return Bayesian_difference_test(c.mX, c.sX, c.mY, c.sY, c.r, c.n, inputs.patient.x, inputs.patient.y, options);
}

// The samples are keyed by n, r and the options alone, exactly as the tests
// ask for them, so a test that follows finds the very sample made here.
void Prepare_deficit_test(int n, const Draw_options& options, Draw_stream stream)
{
    Check_options(options);
    Check_size(n, 2);
    Deficit_posterior::Shared(n, options.draws, options.seed, stream);
}

void Prepare_difference_test(double r, int n, const Draw_options& options)
{
    Check_options(options);
    Check_size(n, Smallest_difference_n(options));
    Check_correlation(r);
    Difference_posterior::Shared(r, n, options);
}

} // namespace analysis
