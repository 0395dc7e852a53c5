// The case series of the page: the command-line program itself, run on
// files the page has put into the module's memory file system, so that the
// page reads the same files by the same rules and writes the same tables and
// reports byte for byte. Its progress line, which the program draws on a
// terminal, comes back as a count of rows for the page's progress bar.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "program.h"

using emscripten::val;

namespace web {

namespace {

// Standard error of the run: the progress line, which the program redraws
// with a leading carriage return and flushes at once (so it always ends the
// text of a flush), goes to the page's callback as the rows done; the line
// end that closes it is dropped; everything else is kept as the run's
// messages.
class Error_stream final : public std::stringbuf {
public:
    explicit Error_stream(val progress) : progress(std::move(progress)) {}

    std::string Messages() const { return messages; }

protected:
    int sync() override
    {
        std::string text = str();
        str({});
        if (after_progress && !text.empty() && text.front() == '\n') text.erase(0, 1);
        after_progress = false;
        if (const size_t at = text.rfind('\r'); at != std::string::npos) {
            Report(text.substr(at + 1));
            text.erase(at);
            after_progress = true;
        }
        messages += text;
        return 0;
    }

private:
    void Report(const std::string& line)
    {
        if (progress.isUndefined() || progress.isNull()) return;
        progress(std::atol(line.c_str()));
    }

    val progress;
    std::string messages;
    bool after_progress = false;
};

} // namespace

// Runs talvern-cli with args (without the program's name); separator is the
// reports' decimal separator. progress(rows) is called a few times a second.
// Gives {status, output, messages}: the exit status, standard output and
// standard error less the progress lines.
val Run_cli(const val& args, const std::string& separator, val progress)
{
    std::vector<std::string> words{"talvern-cli"};
    const int count = args["length"].as<int>();
    for (int i = 0; i < count; ++i) words.push_back(args[i].as<std::string>());
    std::vector<const char*> argv;
    for (const auto& word : words) argv.push_back(word.c_str());

    cli::Environment env;
    env.decimal_separator = separator == "," ? ',' : '.';
    env.show_progress = true;
    std::ostringstream out;
    Error_stream err_buffer(std::move(progress));
    std::ostream err(&err_buffer);
    const int status = cli::Run_program(static_cast<int>(argv.size()), argv.data(), out, err, env);
    err.flush();

    val answer = val::object();
    answer.set("status", status);
    answer.set("output", out.str());
    answer.set("messages", err_buffer.Messages());
    return answer;
}

} // namespace web

EMSCRIPTEN_BINDINGS(talvern_case_series) { emscripten::function("runCli", &web::Run_cli); }
