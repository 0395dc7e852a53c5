// Every table the subcommands write, byte for byte, with their messages and
// exit status: the inputs in golden/ through each subcommand and format, and
// the expected run beside them (golden/NAME.golden). A change in any figure,
// column or message shows here. TALVERN_UPDATE_GOLDEN=1 rewrites the expected
// runs after a change that is meant.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.h"

using namespace cli_test;

namespace {

// Folder of the inputs and the expected runs, written as a trailing-slash prefix so that a name is
// simply appended: Golden + "patients.csv" for an input, Golden + NAME + ".golden" for an expected
// run.
const std::string Golden = TALVERN_CLI_FIXTURES "/../golden/";

// One run of the command line, named for its expected-run file.
struct Golden_case {
    // Must be unique among the cases, since it alone decides the file NAME.golden; two cases
    // sharing a name would read, and on an update write, the same file.
    std::string name;
    std::vector<std::string> args; // IN/ names an input of golden/, OUT/ a file of the run
};

// The inputs a case can name are only the three files Run_text copies in (patients.csv,
// controls.csv, norms.json); any other IN/ name would not exist in the run's folder.
const std::vector<Golden_case> Cases = {
    {"deficit_control_csv", {"deficit", "--control", "40,12,20", "--task", "memory", "IN/patients.csv"}},
    {"deficit_control_bayes_json",
     {"deficit", "--control", "40,12,20", "--task", "memory", "--alternative", "two-sided", "--level", "0.9",
      "--bayes", "--draws", "400", "--seed", "7", "--format", "json", "IN/patients.csv"}},
    {"deficit_norms_covariates_json",
     {"deficit", "--norms", "IN/norms.json", "--task", "memory", "--covariates", "age", "--format", "json",
      "IN/patients.csv"}},
    {"deficit_raw_covariates_bayes_csv",
     {"deficit", "--controls", "IN/controls.csv", "--task", "naming", "--covariates", "age", "--bayes", "--draws",
      "300", "--seed", "11", "--alternative", "greater", "-o", "OUT/table.csv", "IN/patients.csv"}},
    {"deficit_patient_columns",
     {"deficit", "--norms", "IN/norms.json", "--task", "naming", "--covariates", "memory,age", "--patient-columns",
      "id,naming,memory,age", "IN/patients.csv"}},
    {"dissociation_control_csv",
     {"--control", "40,12,50,10,.45,20", "--patient-columns", "id,memory,naming", "IN/patients.csv"}},
    {"dissociation_raw_extras_json_report",
     {"--controls", "IN/controls.csv", "--tasks", "memory,naming", "--extras", "--draws", "300", "--seed", "5",
      "--format", "json", "--report", "OUT/reports.txt", "--threads", "2", "IN/patients.csv"}},
    {"dissociation_excel_de_higher_is_worse",
     {"--control", "40,12,50,10,.45,20", "--patient-columns", "id,memory,naming",
      "--higher-is-worse", "x", "--csv-style", "excel-de", "--test", "udt", "IN/patients.csv"}},
    {"dissociation_raw_higher_is_worse_y",
     {"--controls", "IN/controls.csv", "--tasks", "memory,naming", "--higher-is-worse", "y", "--report",
      "OUT/reports.txt", "IN/patients.csv"}},
    {"dissociation_norms_higher_is_worse_x_json",
     {"--norms", "IN/norms.json", "--tasks", "memory,naming", "--higher-is-worse", "x", "--extras", "--draws", "200",
      "--format", "json", "IN/patients.csv"}},
    {"dissociation_norms_covariates_csv",
     {"dissociation", "--norms", "IN/norms.json", "--tasks", "memory,naming", "--covariates", "age",
      "IN/patients.csv"}},
    {"dissociation_norms_covariates_extras_json",
     {"dissociation", "--norms", "IN/norms.json", "--tasks", "memory,naming", "--covariates", "age", "--extras",
      "--draws", "300", "--seed", "3", "--format", "json", "IN/patients.csv"}},
    {"dissociation_raw_covariates_calibrated",
     {"dissociation", "--controls", "IN/controls.csv", "--tasks", "memory,naming", "--covariates", "age",
      "--extras", "--prior", "calibrated", "--draws", "200", "-o", "OUT/table.csv", "IN/patients.csv"}},
    {"power_td_csv", {"power", "--test", "td", "--case", "70", "--mean", "100", "--sd", "15", "--n", "10,20"}},
    {"power_udt_search_json",
     {"power", "--test", "udt", "--case", "70,100", "--mean", "100,100", "--sd", "15,15", "--r", ".5", "--power",
      ".8", "--format", "json"}},
    {"power_td_not_reachable",
     {"power", "--test", "td", "--case", "-2", "--alternative", "two-sided", "--power", ".8"}},
    {"power_rsdt_csv",
     {"power", "--test", "rsdt", "--case", "-2,0", "--r", ".5", "--n", "8:16:8", "--simulations", "300", "--seed",
      "5", "--threads", "1"}},
    {"power_btd_json",
     {"power", "--test", "btd", "--case", "70", "--mean", "100", "--sd", "15", "--n", "6", "--simulations", "100",
      "--draws", "50", "--format", "json"}},
    {"power_bsdt_csv",
     {"power", "--test", "bsdt", "--case", "-2,0", "--r", ".5", "--n", "10", "--simulations", "100", "--draws", "50",
      "--threads", "2"}},
    {"power_btd_cov_json",
     {"power", "--test", "btd-cov", "--case", "-2", "--covariate-r", ".6", "--case-covariate", "-1.5", "--n",
      "10", "--simulations", "100", "--draws", "50", "--alternative", "greater", "--format", "json"}},
};

// Replaces every occurrence from left to right and resumes the search just after the inserted
// text, so a replacement that itself contains `from` is not rescanned: with from "IN" and to
// "IN/x", "IN IN" becomes "IN/x IN/x" in two steps.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    // Text is taken by value, so the caller's string keeps its content.
    return text;
}

// The run as one text: status, standard output, standard error and the
// files it wrote, with the scratch folder's path as DIR.
std::string Run_text(const Golden_case& c)
{
    // Two separate folders: `out` starts empty, so after the run its names are exactly the files
    // the run wrote.
    Scratch_folder in, out;
    // All three inputs go in for every case, whichever ones its arguments name.
    for (const char* name : {"patients.csv", "controls.csv", "norms.json"})
        in.Write(name, Read_bytes(Golden + name));
    std::vector<std::string> args;
    // The inner call turns IN/ into the input folder's path with its slash, then the outer call
    // does the same for OUT/.
    for (const auto& arg : c.args)
        args.push_back(Replaced(Replaced(arg, "IN/", in.path.string() + "/"), "OUT/", out.path.string() + "/"));
    const auto run = Run_cli(args);
    // No newline is added after the standard output, so an output missing its final newline runs
    // into the "--- err" marker, and that difference shows in the comparison too.
    std::string text = "status " + std::to_string(run.status) + "\n--- out\n" + run.out + "--- err\n" + run.err;
    // Each written file follows under its own "--- NAME" line, in the order out.Names() gives.
    for (const auto& name : out.Names()) text += "--- " + name + "\n" + Read_bytes(out / name);
    // Paths are put back to IN and OUT so that the text, and messages quoting a path such as
    // "/.../patients.csv", do not depend on where the scratch folders were made.
    text = Replaced(text, in.path.string(), "IN");
    return Replaced(text, out.path.string(), "OUT");
}

// All cases run in one test; SCOPED_TRACE puts the case's name on each failing comparison.
TEST(Golden_tables, EverySubcommandAndFormatWritesTheSameBytes)
{
    // Only the variable's presence counts: any value, even "0", rewrites the files.
    const bool update = std::getenv("TALVERN_UPDATE_GOLDEN") != nullptr;
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Golden + c.name + ".golden";
        const std::string text = Run_text(c);
        if (update) {
            // Binary mode keeps the bytes as they are, CR LF included; the continue skips the
            // comparison, so an updating run passes whatever it wrote.
            std::ofstream(path, std::ios::binary) << text;
            continue;
        }
        // The whole text at once: one byte of difference in status, output, messages or a written
        // file fails the case.
        EXPECT_EQ(text, Read_bytes(path));
    }
}

} // namespace
