// The page's form "Grundraten auffälliger Werte": the tests' correlation
// matrix pasted or loaded, a rule with its cut, and the simulations, through
// the base rates analysis (base_rates.h) on the worker's one thread. Gives
// P(count >= j) for every j with its standard error, and the table to
// download as CSV. A refused matrix or question comes back typed; the page
// words it.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "base_rate_rows.h"
#include "base_rates.h"
#include "battery_inputs.h"
#include "csv_reader.h"
#include "form_inputs.h"

using emscripten::val;

namespace web {

namespace {

analysis::Base_rate_question Question_of(const val& request, analysis::Correlation_rows rows)
{
    analysis::Base_rate_question question;
    question.correlations = std::move(rows);
    question.rule = series::Base_rate_rule_of(request["rule"].as<std::string>()).value_or(analysis::Base_rate_rule::low);
    question.cut_kind = request["cutKind"].as<std::string>() == "z" ? analysis::Cut_kind::z : analysis::Cut_kind::percent;
    question.cut = Number_of(request["cut"]);
    question.tail = series::Deviation_tail_of(request["tail"].as<std::string>()).value_or(analysis::Deviation_tail::two);
    return question;
}

} // namespace

// request: {matrix (text), decimal, rule, cutKind, cut, tail, simulations,
// seed (text)}; progress(draws done) between blocks. Gives {rows: [{j, p,
// se}], exact, simulations, cutZ, names, csv}, or {matrixCell}, {fault,
// matrix} or {message} for what is refused.
val Base_rate_rows(const val& request, val progress)
{
    val answer = val::object();
    try {
        const Matrix_text matrix = Read_matrix(Bytes_of(request["matrix"]), Decimal_of(request["decimal"]));
        analysis::Base_rate_options options;
        options.simulations = static_cast<long>(Number_of(request["simulations"]));
        options.seed = std::stoull(request["seed"].as<std::string>());
        options.threads = 1; // the module has no second thread
        options.progress = [&](long done) { progress(static_cast<double>(done)); };
        const auto result = analysis::Base_rates(Question_of(request, matrix.rows), options);
        val rows = val::array();
        for (const auto& row : result.rows) {
            val item = val::object();
            item.set("j", row.count_at_least);
            item.set("p", row.p);
            item.set("se", row.se);
            rows.call<void>("push", item);
        }
        answer.set("rows", rows);
        answer.set("exact", result.exact);
        answer.set("simulations", static_cast<double>(result.simulations));
        answer.set("cutZ", result.cut_z);
        answer.set("csv", Base_rate_csv(result));
    } catch (const Matrix_text_error& cell) {
        answer.set("matrixCell", Matrix_cell_of(cell));
    } catch (const analysis::EBase_rate_error& refused) {
        answer.set("fault", std::string(Base_rate_fault_name(refused.fault)));
        if (refused.matrix) answer.set("matrix", Matrix_problem_of(*refused.matrix));
    } catch (const series::Input_error& fault) {
        answer.set("message", std::string(fault.what()));
    }
    return answer;
}

} // namespace web

EMSCRIPTEN_BINDINGS(talvern_base_rates) { emscripten::function("baseRateRows", &web::Base_rate_rows); }
