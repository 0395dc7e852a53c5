// The page's form "Profil über mehrere Tests": how unusual a patient's
// profile of k scores is (profile_abnormality.h) against raw controls, their
// means, SDs and correlations, or the Mahalanobis index alone; where the
// tests' correlations are known, also how many of the patient's scores lie
// below the cut and how often the population has at least as many
// (base_rates.h, the low rule). Refusals come back typed; the page words
// them.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <sstream>

#include "battery_inputs.h"
#include "csv_reader.h"
#include "form_inputs.h"
#include "named_columns.h"
#include "profile_abnormality.h"

using emscripten::val;

namespace web {

namespace {

// A list of numbers the page has read from one field.
analysis::Vector List_of(const val& numbers)
{
    return emscripten::convertJSArrayToNumberVector<double>(numbers);
}

// A list's length differs from the number of scores.
struct Length_fault {
    std::string list;
    size_t length;
};

void Require_length(const std::string& list, const analysis::Vector& values, size_t k)
{
    if (values.size() != k) throw Length_fault{list, values.size()};
}

std::string_view Reason_name(analysis::Profile_refusal::Reason reason)
{
    using Reason = analysis::Profile_refusal::Reason;
    switch (reason) {
    case Reason::too_few_tests: return "too_few_tests";
    case Reason::too_few_controls: return "too_few_controls";
    case Reason::covariance_not_positive_definite: return "covariance_not_positive_definite";
    case Reason::missing_score: return "missing_score";
    case Reason::missing_control_value: return "missing_control_value";
    case Reason::invalid_index: return "invalid_index";
    }
    return "invalid_index";
}

val Figures_of(const analysis::Profile_abnormality& p)
{
    val figures = val::object();
    const std::pair<const char*, double> named[] = {
        {"k", p.k},         {"n", p.n},           {"lambda", p.lambda}, {"distance", p.distance}, {"T2", p.T2},
        {"F", p.F},         {"df1", p.df1},       {"df2", p.df2},       {"p_F", p.p_F},           {"p_chi2", p.p_chi2},
        {"p_D", p.p_D},     {"p_D_lo", p.p_D_lo}, {"p_D_hi", p.p_D_hi}, {"p_MD", p.p_MD},         {"p_MD_lo", p.p_MD_lo},
        {"p_MD_hi", p.p_MD_hi}};
    for (const auto& [name, value] : named) figures.set(name, value);
    return figures;
}

val Outcome_of(const analysis::Profile_outcome& outcome)
{
    if (const auto* result = std::get_if<analysis::Profile_abnormality>(&outcome)) return Figures_of(*result);
    const auto& refusal = std::get<analysis::Profile_refusal>(outcome);
    val typed = val::object();
    typed.set("reason", std::string(Reason_name(refusal.reason)));
    typed.set("index", refusal.index);
    typed.set("k", refusal.k);
    typed.set("n", refusal.n);
    val wrapped = val::object();
    wrapped.set("refusal", typed);
    return wrapped;
}

// The controls' means, SDs (n - 1) and correlations from their rows.
struct Summary {
    analysis::Vector means, sds;
    analysis::Correlation_rows correlations;
};

Summary Summary_of(const std::vector<analysis::Vector>& rows, size_t k)
{
    Summary s{analysis::Vector(k, 0), analysis::Vector(k, 0), analysis::Correlation_rows(k, analysis::Vector(k, 0))};
    const double n = static_cast<double>(rows.size());
    for (const auto& row : rows)
        for (size_t i = 0; i < k; ++i) s.means[i] += row[i] / n;
    analysis::Correlation_rows products(k, analysis::Vector(k, 0));
    for (const auto& row : rows)
        for (size_t i = 0; i < k; ++i)
            for (size_t j = 0; j < k; ++j) products[i][j] += (row[i] - s.means[i]) * (row[j] - s.means[j]);
    for (size_t i = 0; i < k; ++i) s.sds[i] = std::sqrt(products[i][i] / (n - 1));
    for (size_t i = 0; i < k; ++i)
        for (size_t j = 0; j < k; ++j)
            s.correlations[i][j] = i == j ? 1 : products[i][j] / std::sqrt(products[i][i] * products[j][j]);
    return s;
}

// How many of the patient's scores lie below the cut, and how often the
// population has at least as many.
struct Abnormal {
    int count = 0;
    analysis::Base_rate_row rate;
    bool exact = false;
    double cut_z = 0;
};

// From the tests' correlations, by the low rule.
Abnormal Abnormal_count(const analysis::Vector& scores, const Summary& summary, const val& request, const val& progress)
{
    analysis::Base_rate_question question;
    question.correlations = summary.correlations;
    question.cut = Number_of(request["cut"]);
    analysis::Base_rate_options options;
    options.simulations = static_cast<long>(Number_of(request["simulations"]));
    options.seed = std::stoull(request["seed"].as<std::string>());
    options.threads = 1;
    options.progress = [&](long done) { progress(static_cast<double>(done)); };
    const auto rates = analysis::Base_rates(question, options);
    Abnormal abnormal;
    for (size_t i = 0; i < scores.size(); ++i) abnormal.count += (scores[i] - summary.means[i]) / summary.sds[i] < rates.cut_z;
    abnormal.rate = analysis::At_least(rates, abnormal.count);
    abnormal.exact = rates.exact;
    abnormal.cut_z = rates.cut_z;
    return abnormal;
}

// The profile's figures as one row of CSV, the abnormal count's after them.
std::string Profile_csv(const analysis::Profile_abnormality& p, const std::optional<Abnormal>& abnormal)
{
    std::vector<std::string> names{"k", "n", "lambda", "distance", "T2", "F", "df1", "df2", "p_F", "p_chi2",
                                   "p_D", "p_D_lo", "p_D_hi", "p_MD", "p_MD_lo", "p_MD_hi",
                                   "abnormal", "base_rate", "base_rate_se"};
    std::vector<series::Cell> cells;
    for (const double value : {p.k, p.n, p.lambda, p.distance, p.T2, p.F, p.df1, p.df2, p.p_F, p.p_chi2, p.p_D, p.p_D_lo,
                               p.p_D_hi, p.p_MD, p.p_MD_lo, p.p_MD_hi})
        cells.push_back(std::isfinite(value) ? series::Cell(value) : series::Cell());
    if (abnormal) {
        cells.push_back(abnormal->count);
        cells.push_back(abnormal->rate.p);
        cells.push_back(abnormal->rate.se);
    } else {
        cells.resize(names.size());
    }
    return Csv_table(names, {cells});
}

val Answer_of(const analysis::Profile_outcome& outcome, const std::optional<Abnormal>& abnormal = std::nullopt)
{
    val answer = val::object();
    answer.set("figures", Outcome_of(outcome));
    const auto* result = std::get_if<analysis::Profile_abnormality>(&outcome);
    if (!result) return answer;
    if (abnormal) {
        val typed = val::object();
        typed.set("count", abnormal->count);
        typed.set("p", abnormal->rate.p);
        typed.set("se", abnormal->rate.se);
        typed.set("exact", abnormal->exact);
        typed.set("cutZ", abnormal->cut_z);
        answer.set("abnormal", typed);
    }
    answer.set("csv", Profile_csv(*result, abnormal));
    return answer;
}

const analysis::Profile_refusal* Refusal_in(const analysis::Profile_outcome& outcome)
{
    return std::get_if<analysis::Profile_refusal>(&outcome);
}

} // namespace

// request: {source: "raw" | "summary" | "index", scores (numbers), decimal,
// populationKnown, level, cut, simulations, seed (text); raw: {name, bytes,
// columns}; means, sds (numbers), n, matrix (text); lambda, k, n}. Gives
// {figures, abnormal, csv} or what is refused: {figures: {refusal}},
// {length}, {matrixCell}, {matrix}, {baseRateFault}, {message}.
val Profile_figures(const val& request, val progress)
{
    const auto mark = Decimal_of(request["decimal"]);
    analysis::Profile_options options;
    options.alpha = 1 - Number_of(request["level"]);
    options.population_known = request["populationKnown"].as<bool>();
    const std::string source = request["source"].as<std::string>();
    val answer = val::object();
    try {
        if (source == "index")
            return Answer_of(analysis::Profile_from_index(Number_of(request["lambda"]), request["k"].as<int>(),
                                                          request["n"].as<int>(), options));
        const analysis::Vector scores = List_of(request["scores"]);
        Summary summary;
        analysis::Profile_outcome outcome;
        if (source == "raw") {
            const auto columns = emscripten::vecFromJSArray<std::string>(request["raw"]["columns"]);
            Require_length("columns", analysis::Vector(columns.size()), scores.size());
            std::istringstream in(Bytes_of(request["raw"]["bytes"]));
            const auto rows = series::Read_raw_rows(in, request["raw"]["name"].as<std::string>(), columns, nullptr, mark);
            outcome = analysis::Profile_from_controls(scores, rows.rows, options);
            if (!Refusal_in(outcome)) summary = Summary_of(rows.rows, scores.size());
        } else {
            summary.means = List_of(request["means"]);
            summary.sds = List_of(request["sds"]);
            summary.correlations = Read_matrix(Bytes_of(request["matrix"]), mark).rows;
            Require_length("means", summary.means, scores.size());
            Require_length("sds", summary.sds, scores.size());
            if (const auto problem = analysis::Check_correlation_matrix(summary.correlations)) {
                answer.set("matrix", Matrix_problem_of(*problem));
                return answer;
            }
            Require_length("matrix", analysis::Vector(summary.correlations.size()), scores.size());
            const int k = static_cast<int>(scores.size());
            analysis::Matrix correlations(k, k);
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j) correlations(i, j) = summary.correlations[i][j];
            outcome = analysis::Profile_from_summary(scores, static_cast<int>(Number_of(request["n"])), summary.means,
                                                     summary.sds, correlations, options);
        }
        if (Refusal_in(outcome)) return Answer_of(outcome);
        return Answer_of(outcome, Abnormal_count(scores, summary, request, progress));
    } catch (const Length_fault& fault) {
        val length = val::object();
        length.set("list", fault.list);
        length.set("length", static_cast<double>(fault.length));
        answer.set("length", length);
    } catch (const Matrix_text_error& cell) {
        answer.set("matrixCell", Matrix_cell_of(cell));
    } catch (const analysis::EBase_rate_error& refused) {
        answer.set("baseRateFault", std::string(Base_rate_fault_name(refused.fault)));
    } catch (const series::Input_error& fault) {
        answer.set("message", std::string(fault.what()));
    }
    return answer;
}

} // namespace web

EMSCRIPTEN_BINDINGS(talvern_profile) { emscripten::function("profileFigures", &web::Profile_figures); }
