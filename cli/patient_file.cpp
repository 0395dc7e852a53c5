/*
 * Reads the patients of a case series through Data_file and writes one table row per data row. The
 * header's columns are resolved once, either from --patient-columns or from the default names id,
 * x and y. For each row, Read_row turns the two cells into number texts (negated where mirrored),
 * Case_series::Compute does the analysis, and a failure goes to err and the report as a located
 * message. The table is begun before the first row and ended after the last, and progress is
 * updated after each row.
 */
#include "patient_file.h"

#include "data_file.h"
#include "message_text.h"

namespace cli {

namespace {

// id is empty when the file has no id column. x and y are header indices.
struct Patient_columns {
    std::optional<int> id;
    int x = -1, y = -1;
};

Patient_columns Columns_of(const Data_file& file, const Patient_file_options& options)
{
    Patient_columns columns;
    // With explicit columns all three are required, the id as well, and no hint is added.
    if (options.columns) {
        const auto& [id, x, y] = *options.columns;
        columns.id = file.Require(id, "");
        columns.x = file.Require(x, "");
        columns.y = file.Require(y, "");
    } else {
        const char* how = "name the columns with --patient-columns ID,X,Y";
        // By default the id column is optional, while x and y are required and come with a hint
        // naming the option.
        columns.id = file.Find("id");
        columns.x = file.Require("x", how);
        columns.y = file.Require("y", how);
    }
    // An empty optional never equals an int, so a missing id column cannot count as a duplicate.
    if (columns.x == columns.y || columns.id == columns.x || columns.id == columns.y)
        throw Input_error(file.File_name() + ":1: --patient-columns names one column twice");
    return columns;
}

// What one row holds for the analysis, or why it cannot be read.
struct Row_reading {
    std::string x, y;       // number texts with a point, mirrored where asked
    std::string error;      // empty when both scores were read
    std::optional<int> column; // where the error is
};

Row_reading Read_row(const Data_file& file, const Data_row& row, const Patient_columns& columns,
                     Higher_is_worse mirrored)
{
    Row_reading reading;
    // A row whose count of cells is wrong is reported as it stands, with no column, before any
    // cell is read.
    if (!row.count_error.empty()) {
        reading.error = row.count_error;
        return reading;
    }
    // x is read before y, and the first bad cell ends the reading, so a row carries at most one
    // error.
    for (const auto& [column, text, negate] :
         {std::tuple{columns.x, &reading.x, mirrored.x}, std::tuple{columns.y, &reading.y, mirrored.y}}) {
        const Number_cell cell = file.Number(row, column);
        const std::string& name = file.Names()[column];
        if (cell.kind == Number_cell::Kind::number) {
            *text = negate ? Negated_text(cell.text) : cell.text;
            continue;
        }
        reading.column = column;
        // A refused cell carries its own reason. An empty cell is "is empty", and any other
        // non-number is quoted, as in "x is missing (NA)". The header name starts each message.
        if (cell.kind == Number_cell::Kind::refused)
            reading.error = name + " " + cell.reason;
        else if (cell.text.empty())
            reading.error = name + " is empty";
        else
            reading.error = name + " is missing (" + cell.text + ")";
        return reading;
    }
    return reading;
}

} // namespace

Series_summary Process_patients(std::istream& in, const std::string& file_name, const Patient_file_options& options,
                                const Case_series& series, const analysis::Control_sample& control,
                                Table_writer& table, Report_writer* report, std::ostream& err, Progress& progress)
{
    Data_file file(in, file_name, options.decimal, options.notes ? options.notes : &err);
    const Patient_columns columns = Columns_of(file, options);
    const std::vector<std::string> mirroring_notes = Mirroring_report_notes(options.mirrored);
    table.Begin(control, series.Test(), series.Extras());

    Series_summary summary;
    Data_row row;
    while (file.Next(row)) {
        ++summary.rows;
        // The id is the trimmed id cell, or else the 1-based row number.
        const std::string id = columns.id ? Trimmed(file.Cell(row, *columns.id)) : std::to_string(summary.rows);
        std::vector<std::string> notes = {"Patient " + id};
        notes.insert(notes.end(), mirroring_notes.begin(), mirroring_notes.end());

        const Row_reading reading = Read_row(file, row, columns, options.mirrored);
        Patient_outcome outcome;
        std::optional<int> column = reading.column;
        if (!reading.error.empty()) {
            outcome.error = reading.error;
        } else {
            // Report text is asked for only when a report exists and holds text.
            outcome = series.Compute(reading.x, reading.y, report && report->Holds_text(), notes);
            // A failed_field of 8 places the message at the y column. Any other value places it at
            // the x column.
            column = outcome.failed_field == 8 ? columns.y : columns.x;
        }
        // Both reading errors and failed computations reach here with no result. Either way the
        // row is still written to the table below.
        if (!outcome.result) {
            ++summary.failed;
            err << Escaped(file.Location(row, column) + ": " + outcome.error) << '\n';
            if (report) report->Add_failed(notes, outcome.error);
        } else {
            // Notes from a successful row are located at the x column.
            for (const auto& note : outcome.notes) err << Escaped(file.Location(row, columns.x) + ": " + note) << '\n';
            if (report) report->Add(outcome.report_lines);
        }
        table.Row(Row_cells(id, series.Test(), outcome, series.Extras().has_value()));
        progress.Update(summary.rows, file.Bytes_read());
    }
    // The table is ended and progress finished only after Next has returned false.
    table.End();
    progress.Finish(summary.rows, file.Bytes_read());
    return summary;
}

} // namespace cli
