#include "patient_table.h"

#include <memory>

#include "named_columns.h"
#include "row_errors.h"

namespace series {

namespace {

// One row from its reading to its writing: what the reading found, then
// what the computation made of it.
struct Row_work {
    std::string id;
    std::string note;                   // on the row's id, from the reading
    std::vector<std::string> locations; // of the row's values
    size_t failed_value = 0;            // the value a failed row's message points at
    std::string error;                  // a value that is no number, or the analysis's reason
    analysis::Vector values;
    Computed_row computed;
    std::string text; // the row in the table
    long rows = 0;
    std::uint64_t bytes_read = 0;
};

} // namespace

Table_run Write_patient_rows(std::istream& in, const Patient_columns_reading& reading, const Table_columns& columns,
                             const Row_cells_of& cells, Table_writer& writer, std::ostream& messages,
                             const std::function<void(long, std::uint64_t)>& progress, Report_writer* report,
                             const Row_runner& runner)
{
    Patient_rows patients(in, reading.file_name, reading.names, nullptr, reading.decimal, reading.id);
    writer.Begin_columns(columns.names, columns.json_members);
    Table_run run;
    // Wherever the runner runs it: the row's cells and table text.
    const auto compute = [&](Row_work& work) {
        if (work.error.empty()) {
            if (const auto analysis_error = Row_error_of([&] { work.computed = cells.computed(work.id, work.values); }))
                work.error = *analysis_error;
        }
        if (!work.error.empty()) work.computed.cells = cells.failed(work.id, work.error);
        work.text = writer.Row_text(work.computed.cells);
    };
    // In file order: the messages, the report and the row.
    const auto deliver = [&](Row_work& work) {
        if (!work.note.empty()) messages << work.note << '\n';
        if (!work.error.empty()) messages << work.locations[work.failed_value] << ": " << work.error << '\n';
        for (const auto& note : work.computed.notes) messages << work.locations[note.value] << ": " << note.text << '\n';
        const auto* reason = std::get_if<std::string>(&work.computed.cells.back());
        // Computed, but with a reason: its limits are empty.
        if (work.error.empty() && reason && !reason->empty()) messages << work.locations[0] << ": " << *reason << '\n';
        if (report) {
            std::vector<std::string> lines =
                work.error.empty() ? std::move(work.computed.report) : cells.failed_report(work.id, work.error);
            if (report->Holds_text() && !lines.empty()) lines.insert(lines.begin(), std::string(63, '-'));
            report->Add(lines);
        }
        if (reason) ++run.failed;
        writer.Write_row_text(work.text);
        run.rows = work.rows;
        run.bytes_read = work.bytes_read;
        if (progress) progress(run.rows, run.bytes_read);
    };
    const auto submit = [&](const std::shared_ptr<Row_work>& work) {
        const auto task = [&, work]() -> Row_runner::Step {
            compute(*work);
            return [&, work] { deliver(*work); };
        };
        if (runner.submit)
            runner.submit(task);
        else
            task()();
    };
    const auto finish = [&] {
        if (runner.finish) runner.finish();
    };
    try {
        while (patients.Next()) {
            auto work = std::make_shared<Row_work>();
            work->id = patients.Id();
            work->note = patients.Note();
            for (size_t i = 0; i < reading.names.size(); ++i) work->locations.push_back(patients.Location(i));
            for (size_t i = 0; i < reading.names.size() && work->error.empty(); ++i) {
                if (const auto value = patients.Number(i, work->error))
                    work->values.push_back(*value);
                else
                    work->failed_value = i;
            }
            work->rows = patients.Rows();
            work->bytes_read = patients.Bytes_read();
            submit(work);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    writer.End();
    run.rows = patients.Rows();
    run.bytes_read = patients.Bytes_read();
    return run;
}

} // namespace series
