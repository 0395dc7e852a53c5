// The worksheet of the page: what its fields, buttons and storage call. The
// page's texts are converted here, once, into the core's inputs; the core
// runs as for the desktop worksheet (the same compute command, checks,
// warnings, report lines and control-data file), and everything it says
// comes back to the page as plain JavaScript data.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Raruzid_Izivid_Oravuv.h"
#include "analysis.h"
#include "control_data_file.h"
#include "memo_rules.h"
#include "page_host.h"
#include "result_file.h"
#include "run_time_errors.h"
#include "settings.h"
#include "worksheet_texts.h"

using emscripten::val;

namespace web {

namespace {

// The control-data file lives in the module's memory file system only for
// the moment of a call; the page keeps its bytes in the browser's storage.
const std::string Control_file_path = "/tmp/talvern.txt";

char Separator_of(const val& request)
{
    const std::string separator = request["separator"].isUndefined() ? "." : request["separator"].as<std::string>();
    return separator == "," ? ',' : '.';
}

const char* Kind_name(Page_message::Kind kind)
{
    switch (kind) {
    case Page_message::Kind::beep: return "beep";
    case Page_message::Kind::warning: return "warning";
    case Page_message::Kind::error: return "error";
    }
    return "error";
}

val Messages_of(const Page_host& host)
{
    val list = val::array();
    for (const auto& message : host.Messages()) {
        val item = val::object();
        item.set("kind", std::string(Kind_name(message.kind)));
        item.set("text", message.text);
        list.call<void>("push", item);
    }
    return list;
}

template <class Range>
val Array_of(const Range& items)
{
    val list = val::array();
    for (const auto& item : items) list.call<void>("push", item);
    return list;
}

std::string File_content(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

val Interval_of(const analysis::Interval& interval)
{
    val limits = val::object();
    limits.set("lower", interval.lower);
    limits.set("upper", interval.upper);
    return limits;
}

// The noncentrality parameters behind the limits of a percentage, as
// doubles; a limit that was not searched (beyond 6.5 standard deviates, NaN
// in the core) is null.
val Noncentrality_of(const analysis::Noncentrality_interval& interval)
{
    const auto value = [](long double delta) {
        const double converted = static_cast<double>(delta);
        return std::isfinite(converted) ? val(converted) : val::null();
    };
    val limits = val::object();
    limits.set("lower", value(interval.lower));
    limits.set("upper", value(interval.upper));
    return limits;
}

val Deficit_of(const analysis::Deficit_result& deficit)
{
    val figures = val::object();
    figures.set("t", deficit.t);
    figures.set("p", deficit.p);
    figures.set("estimate", deficit.estimate);
    figures.set("limits", Interval_of(deficit.limits));
    figures.set("noncentrality", Noncentrality_of(deficit.noncentrality));
    return figures;
}

// The figures the page draws its picture from.
val Figures_of(const analysis::Analysis_result& result)
{
    const auto& control = result.inputs.control;
    val figures = val::object();
    val inputs = val::object();
    inputs.set("mX", control.mX);
    inputs.set("sX", control.sX);
    inputs.set("mY", control.mY);
    inputs.set("sY", control.sY);
    inputs.set("r", control.r);
    inputs.set("n", control.n);
    inputs.set("x", result.inputs.patient.x);
    inputs.set("y", result.inputs.patient.y);
    figures.set("inputs", inputs);
    figures.set("zX", result.zX);
    figures.set("zY", result.zY);
    figures.set("deficitX", Deficit_of(result.deficit_x));
    figures.set("deficitY", Deficit_of(result.deficit_y));
    const auto& difference = result.difference;
    val discrepancy = val::object();
    discrepancy.set("test", std::string(difference.kind == analysis::Difference_test::unstandardized ? "udt" : "rsdt"));
    discrepancy.set("t", difference.t);
    discrepancy.set("p", difference.p_two_tailed);
    discrepancy.set("estimate", difference.estimate);
    if (difference.limits) discrepancy.set("limits", Interval_of(*difference.limits));
    if (difference.noncentrality) discrepancy.set("noncentrality", Noncentrality_of(*difference.noncentrality));
    figures.set("difference", discrepancy);
    figures.set("verdict", std::string(result.verdict == analysis::Verdict::strong_dissociation      ? "strong"
                                       : result.verdict == analysis::Verdict::classical_dissociation ? "classical"
                                                                                                      : "none"));
    return figures;
}

} // namespace

// "Berechnen": request = {fields: [8 texts], comments, test (1: unstandardized,
// otherwise revised standardized), extras, holdsText, separator}. Gives
// {failedField, messages, lines, controlFile, figures}: controlFile holds the
// bytes of the control-data file the run stored (as text; it is ASCII), or
// null when nothing was stored.
val Run_worksheet(const val& request)
{
    Page_host host(Separator_of(request));
    Set_application_texts();
    analysis::Report_context context;
    for (int k = 0; k < 8; ++k) context.field_texts[k] = request["fields"][k].as<std::string>();
    context.label_captions = worksheet::Input_captions;
    context.comments_caption = worksheet::Comments_caption;
    context.comment_lines = worksheet::Memo_lines(request["comments"].as<std::string>());
    context.results_hold_text = request["holdsText"].as<bool>();
    context.application_title = Application_title;
    analysis::Run_options options(analysis::Difference_test_of(request["test"].as<int>()));
    if (request["extras"].as<bool>()) options.extras = analysis::Draw_options{};

    val answer = val::object();
    answer.set("failedField", 0);
    answer.set("lines", val::array());
    answer.set("controlFile", val::null());
    answer.set("figures", val::null());
    platform::Run_guarded([&] {
        const auto outcome = analysis::Run_analysis(context, options, [&](const auto& accepted) {
            std::remove(Control_file_path.c_str());
            control_data::Save(Control_file_path, accepted);
            answer.set("controlFile", File_content(Control_file_path));
        });
        answer.set("failedField", outcome.failed_field);
        answer.set("lines", Array_of(outcome.report_lines));
        if (outcome.result) answer.set("figures", Figures_of(*outcome.result));
    });
    answer.set("messages", Messages_of(host));
    return answer;
}

// The stored control-data file read back as the worksheet does at its start:
// {texts: the display texts of the first six values (as many as were read
// before a failure), messages}.
val Load_control_file(const std::string& content)
{
    Page_host host('.');
    Set_application_texts();
    val texts = val::array();
    platform::Run_guarded([&] {
        {
            std::ofstream out(Control_file_path, std::ios::binary | std::ios::trunc);
            out << content;
        }
        control_data::Load(Control_file_path, 6, [&](int, const std::string& text) { texts.call<void>("push", text); });
    });
    std::remove(Control_file_path.c_str());
    val answer = val::object();
    answer.set("texts", texts);
    answer.set("messages", Messages_of(host));
    return answer;
}

// A typed character through the fields' keystroke filter: {key: the code
// point kept, 0 when the keystroke is dropped; messages}.
val Filter_key(int code_point, const std::string& separator)
{
    Page_host host(separator == "," ? ',' : '.');
    const char32_t kept = Raruzid_Izivid_Oravuv::Filter_numeric_key(static_cast<char32_t>(code_point));
    val answer = val::object();
    answer.set("key", static_cast<int>(kept));
    answer.set("messages", Messages_of(host));
    return answer;
}

// A field's text after a keystroke: longer than the limit it is cut, with
// the worksheet's warning. {text, messages}.
val Limit_length(const std::string& text, const std::string& separator)
{
    Page_host host(separator == "," ? ',' : '.');
    std::string kept = text;
    // The limit counts characters; a UTF-8 continuation byte starts none.
    int characters = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    if (characters > Raruzid_Izivid_Oravuv::Max_input_length) kept = Raruzid_Izivid_Oravuv::Limit_input_length(text);
    val answer = val::object();
    answer.set("text", kept);
    answer.set("messages", Messages_of(host));
    return answer;
}

// The bytes "Speichern" writes for the viewer's text, as a Uint8Array.
val Saved_bytes(const std::string& text)
{
    const std::string bytes = platform::Result_file_bytes(text);
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

// The worksheet's fixed texts, so that the page shows the desktop's captions.
val Worksheet_texts()
{
    Set_application_texts();
    val texts = val::object();
    texts.set("captions", Array_of(worksheet::Input_captions));
    texts.set("comments", worksheet::Comments_caption);
    texts.set("testChoice", worksheet::Test_choice_caption);
    texts.set("standardized", worksheet::Standardized_test_caption);
    texts.set("unstandardized", worksheet::Unstandardized_test_caption);
    texts.set("compute", worksheet::Compute_caption);
    texts.set("clearData", worksheet::Clear_data_caption);
    texts.set("description", worksheet::Description());
    texts.set("title", Application_title);
    texts.set("maxInputLength", Raruzid_Izivid_Oravuv::Max_input_length);
    texts.set("commentsMaxLength", worksheet::Comments_max_length);
    return texts;
}

} // namespace web

EMSCRIPTEN_BINDINGS(talvern_worksheet)
{
    emscripten::function("runWorksheet", &web::Run_worksheet);
    emscripten::function("loadControlFile", &web::Load_control_file);
    emscripten::function("filterKey", &web::Filter_key);
    emscripten::function("limitLength", &web::Limit_length);
    emscripten::function("savedBytes", &web::Saved_bytes);
    emscripten::function("worksheetTexts", &web::Worksheet_texts);
}
