// dissociation() on summary figures or raw scores of two tasks: the
// difference test, the two deficit tests with their limits and the verdict,
// and with the extras the effect sizes and the Bayesian tests, as
// talvern-cli computes them, one row per patient.

#include "Raruzid_Izivid_Oravuv.h"
#include "analysis.h"
#include "bayesian_tests.h"
#include "border.h"
#include "table_figures.h"

namespace {

using talvern_r::Numeric_columns;

const std::vector<std::string> Core_columns = {"zX", "zY",   "t",    "df",      "p_two_tailed", "pct",
                                               "pct_lo", "pct_hi", "tX", "pX",   "pctX",   "pctX_lo",
                                               "pctX_hi", "tY",   "pY", "pctY",   "pctY_lo", "pctY_hi"};

const char* Verdict_name(analysis::Verdict verdict)
{
    // In the order of the enumeration.
    static const char* const names[] = {"strong", "classical", "none"};
    return names[static_cast<int>(verdict)];
}

// The control figures as the worksheet's range checks accept them, in the
// command line's words.
analysis::Control_sample Checked_control(const Rcpp::NumericVector& figures)
{
    namespace ri = Raruzid_Izivid_Oravuv;
    analysis::Control_sample c;
    c.mX = figures[0];
    c.sX = figures[1];
    c.mY = figures[2];
    c.sY = figures[3];
    c.r = figures[4];
    c.sample_size = figures[5];
    const auto fail = [](const std::string& what, double value) {
        Rcpp::stop("the control sample: " + what + ", not " + std::to_string(value));
    };
    if (!std::isfinite(c.mX) || !std::isfinite(c.mY)) Rcpp::stop("the control sample: a mean is not a finite number");
    if (!ri::Is_std_dev(c.sX)) fail("sd_x must be greater than 0", c.sX);
    if (!ri::Is_std_dev(c.sY)) fail("sd_y must be greater than 0", c.sY);
    if (!ri::Is_correlation(c.r)) fail("r must lie strictly between -1 and 1", c.r);
    if (!ri::Is_sample_size(c.sample_size)) fail("n must be a whole number greater than 2", c.sample_size);
    c.n = static_cast<int>(c.sample_size);
    return c;
}

analysis::Draw_options Draws_of(int draws, double seed, const std::string& prior)
{
    analysis::Draw_options options;
    options.draws = draws;
    options.seed = talvern_r::Seed_of(seed);
    options.prior = prior == "calibrated" ? analysis::Prior::calibrated : analysis::Prior::standard;
    return options;
}

} // namespace

// The names of the extras' columns, after the verdict.
// [[Rcpp::export(.extras_columns)]]
std::vector<std::string> Extras_columns()
{
    return {"zccX",        "zccX_lo",     "zccX_hi",     "zccY",        "zccY_lo",     "zccY_hi",  "btd_pX",
            "btd_pctX",    "btd_pctX_lo", "btd_pctX_hi", "btd_zccX_lo", "btd_zccX_hi", "btd_pY",   "btd_pctY",
            "btd_pctY_lo", "btd_pctY_hi", "btd_zccY_lo", "btd_zccY_hi", "zdcc",        "zdcc_lo",  "zdcc_hi",
            "bsdt_p",      "bsdt_pct",    "bsdt_pct_lo", "bsdt_pct_hi", "draws",       "seed"};
}

// control: mean and SD of X, mean and SD of Y, r, n.
// [[Rcpp::export(.dissociation_rows)]]
Rcpp::List Dissociation_rows(Rcpp::NumericVector control, Rcpp::NumericVector x, Rcpp::NumericVector y,
                             bool unstandardized, bool extras, int draws, double seed, std::string prior)
{
    analysis::Analysis_options options(unstandardized ? analysis::Difference_test::unstandardized
                                                      : analysis::Difference_test::revised_standardized);
    const analysis::Control_sample sample = Checked_control(control);
    if (extras) {
        options.extras = Draws_of(draws, seed, prior);
        // The difference test asks the most of the sample; one draw at the
        // control means runs its checks for every patient alike.
        analysis::Draw_options one_draw = *options.extras;
        one_draw.draws = 1;
        try {
            analysis::Bayesian_difference_test({sample, {sample.mX, sample.mY}}, one_draw);
        } catch (const analysis::EBayesian_argument_error& e) {
            talvern_r::Stop("the control sample, with the " + prior + " prior", e.what());
        }
    }
    std::vector<std::string> names = Core_columns;
    if (extras) {
        const auto more = Extras_columns();
        names.insert(names.end(), more.begin(), more.end());
    }
    const R_xlen_t rows = x.size();
    Numeric_columns columns(names, rows);
    Rcpp::CharacterVector verdict(rows, NA_STRING), error(rows, NA_STRING);
    long exhausted = 0;
    for (R_xlen_t i = 0; i < rows; ++i) {
        talvern_r::Check_interrupt();
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
            error[i] = std::isfinite(x[i]) ? "the score on y is missing or not finite" : "the score on x is missing or not finite";
            continue;
        }
        analysis::Analysis_result r;
        try {
            r = analysis::Analyse({sample, {x[i], y[i]}}, options);
        } catch (...) {
            error[i] = talvern_r::Row_error();
            continue;
        }
        const analysis::Difference_result& d = r.difference;
        // The tables' figures: p values, percentages and limits with every digit right.
        const analysis::Table_figures exact = analysis::Exact_figures(r);
        const double nan = NA_REAL;
        columns.Set(i, 0, {r.zX, r.zY, d.t, double(d.df), exact.p_two_tailed, exact.estimate,
                           d.limits ? exact.limits.lower : nan, d.limits ? exact.limits.upper : nan});
        std::size_t at = 8;
        for (const auto& [t, e] : {std::pair{&r.deficit_x, &exact.x}, std::pair{&r.deficit_y, &exact.y}}) {
            columns.Set(i, at, {t->t, e->p, e->estimate, e->limits.lower, e->limits.upper});
            at += 5;
        }
        verdict[i] = Verdict_name(r.verdict);
        if (!r.extras) continue;
        const analysis::Extras& e = *r.extras;
        columns.Set(i, at, {e.zcc_x.value, exact.x.zcc.lower, exact.x.zcc.upper, e.zcc_y.value, exact.y.zcc.lower,
                            exact.y.zcc.upper});
        at += 6;
        for (const analysis::Bayesian_deficit* b : {&e.deficit_x, &e.deficit_y}) {
            columns.Set(i, at, {b->p, b->pct.value, b->pct.lower, b->pct.upper, b->zcc_lo, b->zcc_hi});
            at += 6;
        }
        const analysis::Bayesian_difference& b = e.difference;
        columns.Set(i, at, {b.zdcc.value, b.zdcc.lower, b.zdcc.upper, b.p, b.pct.value, b.pct.lower, b.pct.upper,
                            double(b.draws), double(b.seed)});
        if (b.tries_exhausted) ++exhausted;
    }
    return talvern_r::Dissociation_table(columns, verdict, error, exhausted);
}
