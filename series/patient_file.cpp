#include "patient_file.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data_file.h"
#include "message_text.h"
#include "ordered_pool.h"
#include "repeated_ids.h"

namespace series {

namespace {

// Rows a worker computes in one go.
constexpr std::size_t Batch_rows = 64;

struct Patient_columns {
    std::optional<int> id;
    int x = -1, y = -1;
};

Patient_columns Columns_of(const Data_file& file, const Patient_file_options& options)
{
    Patient_columns columns;
    if (options.columns) {
        const auto& [id, x, y] = *options.columns;
        columns.id = id.empty() ? file.Find("id") : file.Require(id, "");
        columns.x = file.Require(x, "");
        columns.y = file.Require(y, "");
    } else {
        const char* how = "name the columns with --patient-columns ID,X,Y";
        columns.id = file.Find("id");
        columns.x = file.Require("x", how);
        columns.y = file.Require("y", how);
    }
    if (columns.x == columns.y || columns.id == columns.x || columns.id == columns.y)
        throw Input_error(file.Header_location() + ": --patient-columns names one column twice");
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
    if (!row.count_error.empty()) {
        reading.error = row.count_error;
        return reading;
    }
    for (const auto& [column, text, negate] :
         {std::tuple{columns.x, &reading.x, mirrored.x}, std::tuple{columns.y, &reading.y, mirrored.y}}) {
        const Number_cell cell = file.Number(row, column);
        const std::string& name = file.Names()[column];
        if (cell.kind == Number_cell::Kind::number) {
            *text = negate ? Negated_text(cell.text) : cell.text;
            continue;
        }
        reading.column = column;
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
                                const Case_series& case_series, const analysis::Control_sample& control,
                                Table_writer& table, Report_writer* report, std::ostream& err,
                                const std::function<void(long, std::uint64_t)>& progress, int threads)
{
    Data_file file(in, file_name, options.decimal, options.notes ? options.notes : &err);
    const Patient_columns columns = Columns_of(file, options);
    const std::vector<std::string> mirroring_notes = Mirroring_report_notes(options.mirrored);
    table.Begin(control, case_series.Test(), case_series.Extras());

    Series_summary summary;
    // Rows are read here; their scores are converted, computed and written
    // as table text on the pool's workers in batches (one task per batch
    // keeps the hand-over cheap beside a row's work); the texts, messages
    // and reports are written here in file order, as one thread would write
    // them. The workers read only what the file fixed with its header
    // (names, decimal mark), never what reading on changes.
    struct Row_work {
        Data_row row;
        std::string id;
        std::string id_note; // the id repeats an earlier row's
        std::uint64_t bytes_read = 0;
        std::vector<std::string> notes; // the report's notes, only with reports
        std::optional<int> column;      // where a failed row's reason points
        Patient_outcome outcome;
        std::string table_text;
    };
    const bool extras = case_series.Extras().has_value();
    const auto compute = [&](Row_work& work) {
        if (report) {
            work.notes = {"Patient " + work.id};
            work.notes.insert(work.notes.end(), mirroring_notes.begin(), mirroring_notes.end());
        }
        const Row_reading reading = Read_row(file, work.row, columns, options.mirrored);
        Patient_outcome& outcome = work.outcome;
        work.column = reading.column;
        if (reading.error.empty()) {
            // With a separator line first; dropped below for the first report.
            outcome = case_series.Compute(reading.x, reading.y, {report != nullptr, true, work.notes});
            work.column = outcome.failed_field == 8 ? columns.y : columns.x;
        } else {
            outcome.error = reading.error;
        }
        work.table_text = table.Row_text(Row_cells(work.id, case_series.Test(), outcome, extras));
    };
    const auto deliver = [&](Row_work& work) {
        ++summary.rows;
        if (!work.id_note.empty()) err << Escaped(work.id_note) << '\n';
        Patient_outcome& outcome = work.outcome;
        if (!outcome.result || !outcome.error.empty()) {
            ++summary.failed;
            err << Escaped(file.Location(work.row, work.column) + ": " + outcome.error) << '\n';
            if (report) report->Add_failed(work.notes, outcome.error);
        } else {
            for (const auto& note : outcome.notes)
                err << Escaped(file.Location(work.row, columns.x) + ": " + note) << '\n';
            if (report) {
                if (!report->Holds_text() && !outcome.report_lines.empty())
                    outcome.report_lines.erase(outcome.report_lines.begin());
                report->Add(outcome.report_lines);
            }
        }
        table.Write_row_text(work.table_text);
        if (progress) progress(summary.rows, work.bytes_read);
    };
    Ordered_pool pool(threads, static_cast<std::size_t>(std::max(threads, 1)) * 4);
    const auto new_batch = [] {
        auto rows = std::make_shared<std::vector<Row_work>>();
        rows->reserve(Batch_rows);
        return rows;
    };
    auto batch = new_batch();
    const auto submit = [&] {
        pool.Submit([&, batch]() -> Ordered_pool::Delivery {
            for (Row_work& work : *batch) compute(work);
            return [&, batch] {
                for (Row_work& work : *batch) deliver(work);
            };
        });
        batch = new_batch();
    };
    Repeated_ids ids;
    try {
        Data_row row;
        long row_number = 0;
        while (file.Next(row)) {
            ++row_number;
            Row_work& work = batch->emplace_back();
            work.id = columns.id ? Trimmed(file.Cell(row, *columns.id)) : std::to_string(row_number);
            if (columns.id) work.id_note = ids.Note_on(file, row, *columns.id, work.id);
            work.row = std::move(row);
            work.bytes_read = file.Bytes_read();
            if (batch->size() == Batch_rows) submit();
        }
    } catch (...) {
        // The rows read before the fault are written, as they were without threads.
        if (!batch->empty()) submit();
        pool.Finish();
        throw;
    }
    if (!batch->empty()) submit();
    pool.Finish();
    table.End();
    summary.bytes_read = file.Bytes_read();
    return summary;
}

} // namespace series
