#include "patient_table.h"

#include "named_columns.h"
#include "row_errors.h"

namespace series {

Table_run Write_patient_rows(std::istream& in, const Patient_columns_reading& reading, const Table_columns& columns,
                             const Row_cells_of& cells, Table_writer& writer, std::ostream& messages,
                             const std::function<void(long, std::uint64_t)>& progress)
{
    Patient_rows patients(in, reading.file_name, reading.names, nullptr, reading.decimal, reading.id);
    writer.Begin_columns(columns.names, columns.json_members);
    Table_run run;
    while (patients.Next()) {
        if (!patients.Note().empty()) messages << patients.Note() << '\n';
        analysis::Vector values;
        std::string error;
        for (size_t i = 0; i < reading.names.size() && error.empty(); ++i) {
            const auto value = patients.Number(i, error);
            if (value)
                values.push_back(*value);
            else
                messages << patients.Location(i) << ": " << error << '\n';
        }
        std::vector<Cell> row;
        if (error.empty()) {
            Computed_row computed;
            if (const auto analysis_error = Row_error_of([&] { computed = cells.computed(patients.Id(), values); })) {
                error = *analysis_error;
                messages << patients.Location(0) << ": " << error << '\n';
                row = cells.failed(patients.Id(), error);
            } else {
                for (const auto& note : computed.notes)
                    messages << patients.Location(note.value) << ": " << note.text << '\n';
                row = std::move(computed.cells);
                // Computed, but with a reason: its limits are empty.
                if (const auto* reason = std::get_if<std::string>(&row.back()); reason && !reason->empty())
                    messages << patients.Location(0) << ": " << *reason << '\n';
            }
        } else {
            row = cells.failed(patients.Id(), error);
        }
        if (std::holds_alternative<std::string>(row.back())) ++run.failed;
        writer.Row(row);
        run.rows = patients.Rows();
        run.bytes_read = patients.Bytes_read();
        if (progress) progress(run.rows, run.bytes_read);
    }
    writer.End();
    run.rows = patients.Rows();
    run.bytes_read = patients.Bytes_read();
    return run;
}

} // namespace series
