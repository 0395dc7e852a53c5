#pragma once
// What the subcommands with covariates share: their run errors, opening
// input files, the table's destination (standard output, or a file replaced
// only when the run succeeds), option texts as typed values, and the control
// sample from --control, --controls or --norms.

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "covariate_controls.h"
#include "covariate_model.h"
#include "bayesian_tests.h"
#include "draw_count.h"
#include "named_columns.h"
#include "number_grammar.h"
#include "patient_table.h"
#include "program.h"
#include "replacing_file.h"
#include "table.h"

namespace cli {

// A failure that ends a subcommand with status 1; the message is complete.
class Command_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::ifstream Open_file(const std::string& path);
std::uint64_t File_size(const std::string& path);

// The names of a comma-separated list, trimmed; none for the empty text.
std::vector<std::string> Names_of(const std::string& list);

// The table's destination: standard output for "" or "-", else a file that
// replaces its destination at Commit.
class Table_output {
public:
    Table_output(const std::string& path, std::ostream& out);
    // The file is replaced only now; before, it is left as it was.
    void Commit();

    series::Sink sink;

private:
    std::unique_ptr<platform::Replacing_file> file;
};

// --decimal point|comma, --id-column NAME and --patient-columns LIST, alike
// in every subcommand that reads a patients file; the texts as typed.
void Add_patient_file_options(CLI::App& app, std::string& decimal, std::string& id_column,
                              std::string& patient_columns, const std::string& columns_type,
                              const std::string& columns_help);
// --decimal's text as a mark; nothing when not given.
std::optional<series::Decimal_mark> Decimal_of(const std::string& text);

// Validators of option texts.
CLI::Validator Whole_number_from(std::uint64_t smallest, std::uint64_t largest);
CLI::Validator Number_from(double smallest, double largest);

// --bayes, --draws and --seed as typed.
struct Bayes_texts {
    bool bayes = false;
    std::string draws = std::to_string(analysis::Default_draws);
    std::string seed = std::to_string(analysis::Default_seed);
};
void Add_bayes_options(CLI::App& app, Bayes_texts& texts);
// The draws and seed when --bayes is given.
std::optional<analysis::Draw_options> Draws_of(const Bayes_texts& texts);

// Parses the arguments, calls convert (which may throw CLI's errors for
// texts it refuses) and then run: help on out, a usage error on err with
// status 1, and a Command_error of run as its one sentence, status 1.
int Parse_and_run(CLI::App& app, int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                  const std::function<void()>& convert, const std::function<int()>& run);

// Where the control sample of a covariate analysis comes from, as typed.
struct Control_source_options {
    std::string control;  // --control MEAN,SD,N (one task, no covariates)
    std::string controls; // --controls FILE of raw scores
    std::string norms;    // --norms FILE.json
    std::optional<series::Decimal_mark> decimal; // of --controls
};

// The summary figures of the named variables, in their order, from a norms
// file. Throws Command_error.
analysis::Control_summary Summary_of_norms(const std::string& path, const std::vector<std::string>& names);

// The patients' columns: the id (empty: "id" when the file has one) and the
// columns of the variables, in their order.
struct Patient_columns_named {
    std::string id;
    std::vector<std::string> variables;
};

// From --id-column and --patient-columns ID,VARIABLE... as typed (empty when
// not given); without --patient-columns the variables' own names. Throws
// CLI::ValidationError for a list of another length or a column named twice.
Patient_columns_named Patient_columns_of(const std::string& id_column, const std::string& patient_columns,
                                         const std::vector<std::string>& variables, const std::string& what);

using series::Covariate_controls;

// The controls' complete rows of raw scores in the named columns, with a
// note on the rows taken and dropped to err. Throws Command_error.
series::Raw_rows Read_control_rows(const std::string& path, const std::vector<std::string>& names,
                                   std::optional<series::Decimal_mark> decimal, std::ostream& err);

// Reads and checks the control sample: tasks first, then covariates; a note
// on the rows taken from raw scores goes to err. Throws Command_error.
Covariate_controls Load_covariate_controls(const Control_source_options& source,
                                           const std::vector<std::string>& tasks,
                                           const std::vector<std::string>& covariates, std::ostream& err);

// The model of task number task (0 for the first) on the covariates; the
// control sample's own problems throw Command_error.
analysis::Covariate_model Fit_task(const Covariate_controls& controls, int task);

// A table of one row per patient, from the patients' named columns.
struct Patient_table {
    std::string patients;             // the file
    std::vector<std::string> names;   // its columns read, in order
    std::string id;                   // its id column; empty: "id" if it has one
    std::optional<series::Decimal_mark> decimal;
    series::Table_columns columns;
    series::Table_format format = series::Table_format::csv;
    std::string output;
    // The draws of the rows' Monte Carlo tests, shown while a row computes;
    // none when the rows draw nothing.
    const analysis::Draw_count* draws = nullptr;
    series::Csv_style csv_style = series::Csv_style::rfc4180;
    std::string report; // the reports' file; none when empty
    int threads = 1;    // rows computed at once
};

// Writes the table, row by row, with "FILE:LINE:COLUMN: reason" on err for
// each failed row and the progress on a terminal; the output file (and the
// report file) appears only when the run succeeds. Rows computed on several
// threads are written, noted and reported in file order. Returns the exit
// status; throws Command_error for a failure that ends the run.
int Write_patient_table(const Patient_table& table, const series::Row_cells_of& cells, std::ostream& out,
                        std::ostream& err, const Environment& env);

} // namespace cli
