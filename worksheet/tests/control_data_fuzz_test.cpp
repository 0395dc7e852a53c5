// Randomized runs of the whole analysis, as the worksheet runs it, over texts
// the fields can hold (see field_text_draws.h), with the accepted texts
// stored in the control-data file: whatever the run ends in, the stored
// control data must read back as the six values it computed with.
//
// One run uses a fixed seed, another a new seed each time, printed so that
// a failure can be repeated: Fuzz_seed=<seed> repeats it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "analysis.h"
#include "control_data_file.h"
#include "field_text_draws.h"
#include "recorder.h"
#include "run_time_errors.h"
#include "worksheet_fixture.h"

using namespace analysis_test;

namespace {

enum Exit_code {
    Warned = 10,
    Stored = 11,
    Stored_wrongly = 24,
};

const std::map<int, std::string> Passing = {{Warned, "warned"}, {Stored, "stored"}};

// The six control figures as the next start reads them from the stored file
// match those the run computed with. A lone minus sign (blanks aside)
// passes the check as 0 but is stored as typed, and reading stops there by
// design.
bool Stored_values_read_back(const std::string& path, const Field_texts& texts,
                             const analysis::Control_sample& control)
{
    const double computed[6] = {control.mX, control.sX, control.mY, control.sY, control.r, control.sample_size};
    std::array<std::string, 6> expected, shown;
    int readable = 6;
    for (int k = 0; k < 6; ++k) {
        std::string unblanked = texts[k];
        std::erase(unblanked, ' ');
        if (unblanked == "-" && readable == 6) readable = k;
        expected[k] = control_data::Shown_value(computed[k]);
    }
    try {
        control_data::Load(path, 6, [&](int field, const std::string& text) { shown[field - 1] = text; });
        if (readable != 6) return false;
    } catch (const platform::EInOutError& e) {
        if (readable == 6 || std::string(e.what()) != "Invalid numeric input") return false;
    }
    for (int k = 0; k < 6; ++k)
        if (shown[k] != (k < readable ? expected[k] : "")) {
            std::fprintf(stderr, "field %d stored as \"%s\" reads back as \"%s\", computed with %s\n", k + 1,
                         texts[k].c_str(), shown[k].c_str(), expected[k].c_str());
            return false;
        }
    return true;
}

// The body of one run, in the child process: its exit code tells the
// outcome. The analysis's own outcomes (the report, the messages) are the
// analysis's fuzz test's; here only what was stored counts.
int Run_once(const Field_texts& texts, const std::string& data_file)
{
    platform::Recorder recorder;
    for (auto test : {analysis::Difference_test::unstandardized, analysis::Difference_test::revised_standardized}) {
        analysis::Report_context context{texts, Captions, "Benutzer Notizen:", {},
                                         test != analysis::Difference_test::unstandardized, Title};
        const auto store = [&](const Field_texts& accepted) { control_data::Save(data_file, accepted); };
        try {
            if (analysis::Run_analysis(context, test, store).failed_field != 0) return Warned;
        } catch (const std::exception&) {
            // A result that cannot be computed: the texts were stored before.
        }
        const auto checked = analysis::Read_and_check(texts, Captions);
        if (!Stored_values_read_back(data_file, texts, checked.inputs.control)) return Stored_wrongly;
    }
    return Stored;
}

// The draws of one seed, storing into a fresh folder of their own.
void Run_stored_draws(unsigned seed)
{
    std::string folder = (std::filesystem::temp_directory_path() / "fuzz_XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string data_file = control_data::Data_file_path(folder, "talvern.txt");
    Run_draws(seed, [&](const Field_texts& texts) { return Run_once(texts, data_file); }, Passing);
    std::filesystem::remove_all(folder);
}

TEST(Control_data_fuzz, StoredControlDataReadBackAsComputedWith) { Run_stored_draws(20261217); }

TEST(Control_data_fuzz, ANewSeedEachRunFindsTheSame) { Run_stored_draws(Seed_of_this_run()); }

} // namespace
