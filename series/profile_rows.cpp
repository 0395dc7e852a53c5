/*
 * Computes one profile row per patient against a fixed control summary. The constructor checks the
 * controls once and, when there is a cut, precomputes the base rates. Row then runs each patient's
 * scores through the same analysis options. It counts the scores that fall below the cut and looks
 * up the chance of at least that many. A patient's refusal is returned in place of cells, and the
 * cells follow the order of Profile_columns.
 */
#include "profile_rows.h"

namespace series {

namespace {

analysis::Profile_options Analysis_options(const Profile_table_options& options)
{
    analysis::Profile_options o;
    // The level is a confidence level: 0.95 gives alpha 0.05.
    o.alpha = 1 - options.level;
    o.population_known = options.population;
    return o;
}

analysis::Correlation_rows Rows_of(const analysis::Matrix& m)
{
    // Copies the matrix into nested vectors, row by row.
    analysis::Correlation_rows rows(static_cast<size_t>(m.Rows()));
    for (int i = 0; i < m.Rows(); ++i)
        for (int j = 0; j < m.Columns(); ++j) rows[i].push_back(m(i, j));
    return rows;
}

std::vector<Cell> Cells_of(const Cell& id, const analysis::Profile_abnormality& a, const Cell& abnormal,
                           const Cell& base_rate)
{
    // These are twenty cells, matching Profile_columns' twenty names. The last one, error, is left
    // empty.
    return {id,      static_cast<int>(a.k), static_cast<int>(a.n), a.lambda, a.distance, a.T2,     a.F,
            a.df1,   a.df2,                 a.p_F,                 a.p_chi2, a.p_D,      a.p_D_lo, a.p_D_hi,
            a.p_MD,  a.p_MD_lo,             a.p_MD_hi,             abnormal, base_rate,  std::monostate()};
}

} // namespace

const std::vector<std::string>& Profile_columns()
{
    static const std::vector<std::string> names = {
        "id",   "k",      "n",     "lambda", "distance", "T2",   "F",       "df1",     "df2",      "p_F",
        "p_chi2", "p_D",  "p_D_lo", "p_D_hi", "p_MD",    "p_MD_lo", "p_MD_hi", "abnormal", "base_rate", "error"};
    return names;
}

Profile_table::Profile_table(analysis::Control_summary controls_, Profile_table_options options_)
    : controls(std::move(controls_)), options(std::move(options_))
{
    // The controls' own mean has index 0: any refusal now is the controls'.
    const auto outcome = analysis::Profile_from_summary(controls.means, controls.n, controls.means, controls.sds,
                                                        controls.correlations, Analysis_options(options));
    // A refusal of the controls themselves throws, so no Profile_table exists for controls the
    // analysis refuses.
    if (const auto* refusal = std::get_if<analysis::Profile_refusal>(&outcome)) throw EProfile_controls_refused(*refusal);
    if (options.cut) {
        analysis::Base_rate_question question;
        question.correlations = Rows_of(controls.correlations);
        question.cut = *options.cut;
        // The base rates are computed once here and shared by every call to Row.
        base_rates = analysis::Base_rates(question, options.base_rates);
    }
}

Profile_row Profile_table::Row(const Cell& id, const analysis::Vector& scores) const
{
    const auto outcome = analysis::Profile_from_summary(scores, controls.n, controls.means, controls.sds,
                                                        controls.correlations, Analysis_options(options));
    // A patient's refusal is returned as the row's result, not thrown.
    if (const auto* refusal = std::get_if<analysis::Profile_refusal>(&outcome)) return *refusal;
    Cell abnormal, base_rate;
    if (base_rates) {
        int count = 0;
        for (size_t i = 0; i < scores.size(); ++i)
            if ((scores[i] - controls.means[i]) / controls.sds[i] < base_rates->cut_z) ++count;
        abnormal = count;
        base_rate = analysis::At_least(*base_rates, count).p;
    }
    return Cells_of(id, std::get<analysis::Profile_abnormality>(outcome), abnormal, base_rate);
}

Profile_row Profile_index_row(double lambda0, int k, int n, const Profile_table_options& options)
{
    const auto outcome = analysis::Profile_from_index(lambda0, k, n, Analysis_options(options));
    if (const auto* refusal = std::get_if<analysis::Profile_refusal>(&outcome)) return *refusal;
    // An index row has no id, and it leaves the abnormal and base-rate cells empty.
    return Cells_of(std::monostate(), std::get<analysis::Profile_abnormality>(outcome), {}, {});
}

std::vector<Cell> Profile_failed_row(const Cell& id, const std::string& error)
{
    // A failed row leaves every cell empty except the id in the first cell and the error in the
    // last.
    std::vector<Cell> cells(Profile_columns().size());
    cells.front() = id;
    cells.back() = error;
    return cells;
}

} // namespace series
