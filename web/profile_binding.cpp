// The page's form "Profil über mehrere Tests": how unusual a patient's
// profile of k scores is (profile_abnormality.h) against raw controls, their
// means, SDs and correlations, or the Mahalanobis index alone; where the
// tests' correlations are known, also how many of the patient's scores lie
// below the cut and how often the population has at least as many
// (base_rates.h, the low rule). Refusals come back typed; the page words
// them.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <limits>
#include <sstream>

#include "battery_inputs.h"
#include "csv_reader.h"
#include "form_inputs.h"
#include "named_columns.h"
#include "covariate_model.h"
#include "profile_abnormality.h"
#include "profile_rows.h"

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

val Refusal_of(const analysis::Profile_refusal& refusal)
{
    val typed = val::object();
    typed.set("reason", std::string(Reason_name(refusal.reason)));
    typed.set("index", refusal.index);
    typed.set("k", refusal.k);
    typed.set("n", refusal.n);
    val wrapped = val::object();
    wrapped.set("refusal", typed);
    return wrapped;
}

// The page's figures from the row's cells, by the table's column names; the
// abnormal count's standard error and cut from the table's base rates.
val Answer_of(const series::Profile_row& row, const std::optional<analysis::Base_rate_result>& rates)
{
    val answer = val::object();
    if (const auto* refusal = std::get_if<analysis::Profile_refusal>(&row)) {
        answer.set("figures", Refusal_of(*refusal));
        return answer;
    }
    const auto& cells = std::get<std::vector<series::Cell>>(row);
    const auto& names = series::Profile_columns();
    const auto number = [](const series::Cell& cell) {
        if (const auto* value = std::get_if<double>(&cell)) return *value;
        if (const auto* value = std::get_if<int>(&cell)) return static_cast<double>(*value);
        return std::numeric_limits<double>::quiet_NaN();
    };
    val figures = val::object();
    for (size_t i = 0; i < names.size() && i < cells.size(); ++i)
        if (names[i] != "id" && names[i] != "error") figures.set(names[i], number(cells[i]));
    answer.set("figures", figures);
    if (rates) {
        const int count = static_cast<int>(figures["abnormal"].as<double>());
        const auto rate = analysis::At_least(*rates, count);
        val abnormal = val::object();
        abnormal.set("count", count);
        abnormal.set("p", rate.p);
        abnormal.set("se", rate.se);
        abnormal.set("exact", rates->exact);
        abnormal.set("cutZ", rates->cut_z);
        answer.set("abnormal", abnormal);
    }
    answer.set("csv", Csv_table(names, {cells}));
    return answer;
}

series::Profile_table_options Options_of(const val& request, const val& progress)
{
    series::Profile_table_options options;
    options.level = Number_of(request["level"]);
    options.population = request["populationKnown"].as<bool>();
    options.cut = Number_of(request["cut"]);
    options.base_rates.simulations = static_cast<long>(Number_of(request["simulations"]));
    options.base_rates.seed = std::stoull(request["seed"].as<std::string>());
    options.base_rates.threads = 1; // the module has no second thread
    options.base_rates.progress = [progress](long done) { progress(static_cast<double>(done)); };
    return options;
}

// The summary of means, SDs, n and a correlation matrix typed in, or a
// refusal of its lists and matrix for the page.
analysis::Control_summary Typed_summary(const val& request, size_t k, std::optional<series::Decimal_mark> mark)
{
    analysis::Control_summary summary;
    summary.n = static_cast<int>(Number_of(request["n"]));
    summary.means = List_of(request["means"]);
    summary.sds = List_of(request["sds"]);
    const auto rows = Read_matrix(Bytes_of(request["matrix"]), mark).rows;
    Require_length("means", summary.means, k);
    Require_length("sds", summary.sds, k);
    if (const auto problem = analysis::Check_correlation_matrix(rows)) throw *problem;
    Require_length("matrix", analysis::Vector(rows.size()), k);
    summary.correlations = analysis::Matrix(static_cast<int>(k), static_cast<int>(k));
    for (size_t i = 0; i < k; ++i)
        for (size_t j = 0; j < k; ++j) summary.correlations(static_cast<int>(i), static_cast<int>(j)) = rows[i][j];
    return summary;
}

} // namespace

// request: {source: "raw" | "summary" | "index", scores (numbers), decimal,
// populationKnown, level, cut, simulations, seed (text); raw: {name, bytes,
// columns}; means, sds (numbers), n, matrix (text); lambda, k, n}. Gives
// {figures, abnormal, csv} with the cells of the library entry that
// talvern-cli profile writes, or what is refused: {figures: {refusal}},
// {length}, {matrixCell}, {matrix}, {baseRateFault}, {message}.
val Profile_figures(const val& request, val progress)
{
    const auto mark = Decimal_of(request["decimal"]);
    const std::string source = request["source"].as<std::string>();
    val answer = val::object();
    try {
        series::Profile_table_options options = Options_of(request, progress);
        if (source == "index") {
            options.cut.reset();
            return Answer_of(series::Profile_index_row(Number_of(request["lambda"]), request["k"].as<int>(),
                                                       request["n"].as<int>(), options),
                             std::nullopt);
        }
        const analysis::Vector scores = List_of(request["scores"]);
        analysis::Control_summary summary;
        if (source == "raw") {
            const auto columns = emscripten::vecFromJSArray<std::string>(request["raw"]["columns"]);
            Require_length("columns", analysis::Vector(columns.size()), scores.size());
            std::istringstream in(Bytes_of(request["raw"]["bytes"]));
            const auto rows = series::Read_raw_rows(in, request["raw"]["name"].as<std::string>(), columns, nullptr, mark);
            summary = analysis::Summary_of_rows(rows.rows);
        } else {
            summary = Typed_summary(request, scores.size(), mark);
        }
        analysis::Check_summary(summary);
        const series::Profile_table table(summary, options);
        return Answer_of(table.Row(series::Cell(std::string("1")), scores), table.Base_rates());
    } catch (const series::EProfile_controls_refused& refused) {
        answer.set("figures", Refusal_of(refused.refusal));
    } catch (const Length_fault& fault) {
        val length = val::object();
        length.set("list", fault.list);
        length.set("length", static_cast<double>(fault.length));
        answer.set("length", length);
    } catch (const Matrix_text_error& cell) {
        answer.set("matrixCell", Matrix_cell_of(cell));
    } catch (const analysis::Correlation_problem& problem) {
        answer.set("matrix", Matrix_problem_of(problem));
    } catch (const analysis::EBase_rate_error& refused) {
        answer.set("baseRateFault", std::string(Base_rate_fault_name(refused.fault)));
    } catch (const analysis::ECovariate_model_error& refused) {
        answer.set("message", std::string(refused.what()));
    } catch (const series::Input_error& fault) {
        answer.set("message", std::string(fault.what()));
    }
    return answer;
}

} // namespace web

EMSCRIPTEN_BINDINGS(talvern_profile) { emscripten::function("profileFigures", &web::Profile_figures); }
