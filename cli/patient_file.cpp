#include "patient_file.h"

#include "csv_reader.h"

namespace cli {

namespace {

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
                                std::ostream& err, Progress& progress)
{
    Csv_reader reader(in);
    Csv_row row;
    if (!reader.Next_row(row))
        throw Input_error(file_name + ":1:1: empty file; a header row with the columns x and y is required");
    const Patient_columns columns = Columns_of(row, file_name);
    table.Begin(control, series.Test(), series.Extras());

    Series_summary summary;
    while (reader.Next_row(row)) {
        ++summary.rows;
        const auto cell = [&](int column) {
            const Csv_field* field = Field(row, column);
            return field ? Number_cell(field->text, reader.Separator()) : std::string();
        };
        const Csv_field* id_field = columns.id >= 0 ? Field(row, columns.id) : nullptr;
        const std::string id = columns.id < 0 ? std::to_string(summary.rows) : id_field ? Trimmed(id_field->text) : "";

        const Patient_outcome outcome =
            series.Compute(cell(columns.x), cell(columns.y), {report != nullptr, report && report->Holds_text()});
        if (!outcome.result) {
            ++summary.failed;
            const int column = outcome.failed_field == 8 ? columns.y : columns.x;
            err << Location(file_name, row, column) << ": " << outcome.error << '\n';
        } else {
            for (const auto& note : outcome.notes) err << Location(file_name, row, columns.x) << ": " << note << '\n';
            if (report) report->Add(outcome.report_lines);
        }
        table.Row(Row_cells(id, series.Test(), outcome, series.Extras().has_value()));
        progress.Update(summary.rows, reader.Bytes_read());
    }
    table.End();
    progress.Finish(summary.rows, reader.Bytes_read());
    return summary;
}

} // namespace cli
