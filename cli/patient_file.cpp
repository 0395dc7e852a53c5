#include "patient_file.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "csv_reader.h"
#include "ordered_pool.h"

namespace cli {

namespace {

// Rows a worker computes in one go.
constexpr std::size_t Batch_rows = 64;

struct Patient_columns {
    int id = -1, x = -1, y = -1;
};

Patient_columns Columns_of(const Csv_row& header, const std::string& file_name)
{
    Patient_columns columns;
    for (size_t i = 0; i < header.size(); ++i) {
        const std::string name = Lower_case(Trimmed(header[i].text));
        int* column = name == "id" ? &columns.id : name == "x" ? &columns.x : name == "y" ? &columns.y : nullptr;
        if (column && *column < 0) *column = static_cast<int>(i);
    }
    for (const auto& [index, name] : {std::pair{columns.x, "x"}, std::pair{columns.y, "y"}})
        if (index < 0) throw Input_error(file_name + ":1:1: the header has no column \"" + name + "\"");
    return columns;
}

const Csv_field* Field(const Csv_row& row, int column)
{
    return column < static_cast<int>(row.size()) ? &row[column] : nullptr;
}

std::string Location(const std::string& file_name, const Csv_row& row, int column)
{
    const Csv_field* field = Field(row, column);
    const long line = field ? field->line : row.empty() ? 0 : row.back().line;
    return file_name + ":" + std::to_string(line) + ":" + std::to_string(column + 1);
}

} // namespace

Series_summary Process_patients(std::istream& in, const std::string& file_name, const Case_series& series,
                                const analysis::Control_sample& control, Table_writer& table, Report_writer* report,
                                std::ostream& err, Progress& progress, int threads)
{
    Csv_reader reader(in);
    Csv_row row;
    if (!reader.Next_row(row))
        throw Input_error(file_name + ":1:1: empty file; a header row with the columns x and y is required");
    const Patient_columns columns = Columns_of(row, file_name);
    table.Begin(control, series.Test(), series.Extras());

    Series_summary summary;
    // Rows go to the pool in batches: one task per batch keeps the hand-over
    // cheap beside a row's work. Each batch's rows are computed on a worker
    // and written here, in file order, as one thread would write them.
    struct Row_work {
        Csv_row row;
        std::string id, x, y;
        std::uint64_t bytes_read = 0;
        Patient_outcome outcome;
    };
    Ordered_pool pool(threads, static_cast<std::size_t>(std::max(threads, 1)) * 4);
    auto batch = std::make_shared<std::vector<Row_work>>();
    long row_number = 0;
    const auto submit = [&] {
        pool.Submit([&, batch]() -> Ordered_pool::Delivery {
            for (Row_work& work : *batch)
                // With a separator line first; dropped below for the first report.
                work.outcome = series.Compute(work.x, work.y, report != nullptr);
            return [&, batch] {
                for (Row_work& work : *batch) {
                    ++summary.rows;
                    Patient_outcome& outcome = work.outcome;
                    if (!outcome.result) {
                        ++summary.failed;
                        const int column = outcome.failed_field == 8 ? columns.y : columns.x;
                        err << Location(file_name, work.row, column) << ": " << outcome.error << '\n';
                    } else {
                        for (const auto& note : outcome.notes)
                            err << Location(file_name, work.row, columns.x) << ": " << note << '\n';
                        if (report) {
                            if (!report->Holds_text() && !outcome.report_lines.empty())
                                outcome.report_lines.erase(outcome.report_lines.begin());
                            report->Add(outcome.report_lines);
                        }
                    }
                    table.Row(Row_cells(work.id, series.Test(), outcome, series.Extras().has_value()));
                    progress.Update(summary.rows, work.bytes_read);
                }
            };
        });
        batch = std::make_shared<std::vector<Row_work>>();
    };
    try {
        while (reader.Next_row(row)) {
            ++row_number;
            const auto cell = [&](int column) {
                const Csv_field* field = Field(row, column);
                return field ? Number_cell(field->text, reader.Separator()) : std::string();
        };
            const Csv_field* id_field = columns.id >= 0 ? Field(row, columns.id) : nullptr;
            std::string id = columns.id < 0 ? std::to_string(row_number) : id_field ? Trimmed(id_field->text) : "";
            batch->push_back({row, std::move(id), cell(columns.x), cell(columns.y), reader.Bytes_read(), {}});
            if (batch->size() == Batch_rows) submit();
        }
    } catch (const Csv_error&) {
        // The rows read before the fault are written, as they were without threads.
        if (!batch->empty()) submit();
        pool.Finish();
        throw;
    }
    if (!batch->empty()) submit();
    pool.Finish();
    table.End();
    progress.Finish(summary.rows, reader.Bytes_read());
    return summary;
}

} // namespace cli
