#include "correlations_input.h"

#include <cctype>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battery_fault_text.h"
#include "command_parts.h"
#include "csv_reader.h"
#include "norms_file.h"

namespace cli {

namespace {

// A norms file is JSON: its first character that is no blank (after a
// byte-order mark) opens an object.
bool Is_json(std::istream& in)
{
    std::string start(3, '\0');
    in.read(start.data(), 3);
    const bool bom = in.gcount() == 3 && start == "\xEF\xBB\xBF";
    in.clear();
    in.seekg(bom ? 3 : 0);
    int c = in.peek();
    while (c != EOF && std::isspace(c)) {
        in.get();
        c = in.peek();
    }
    const bool json = c == '{';
    in.clear();
    in.seekg(0);
    return json;
}

// The names and correlations as written, when the file holds them in the
// norms' shape; nothing otherwise (the norms reader then says what is wrong).
std::optional<series::Named_correlations> As_written(const nlohmann::json& norms)
{
    if (!norms.is_object() || !norms.contains("variables") || !norms.contains("correlations")) return std::nullopt;
    series::Named_correlations matrix;
    for (const auto& variable : norms["variables"]) {
        if (!variable.is_object() || !variable.contains("name") || !variable["name"].is_string()) return std::nullopt;
        matrix.names.push_back(variable["name"].get<std::string>());
    }
    for (const auto& row : norms["correlations"]) {
        if (!row.is_array()) return std::nullopt;
        matrix.rows.emplace_back();
        for (const auto& cell : row) {
            if (!cell.is_number()) return std::nullopt;
            matrix.rows.back().push_back(cell.get<double>());
        }
    }
    return matrix;
}

series::Named_correlations Of_norms(std::istream& in, const std::string& path)
{
    // The matrix's own faults first, so that they name the tests as a CSV
    // matrix's do; the reader checks the rest of the file.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto written = As_written(nlohmann::json::parse(text, nullptr, false));
    if (written && written->rows.size() == written->names.size())
        if (const auto problem = analysis::Check_correlation_matrix(written->rows))
            throw Command_error(path + ": " + Correlation_fault_text(*problem, written->rows, written->names));
    std::istringstream again(text);
    const series::Named_summary norms = series::Read_norms(again, path);
    series::Named_correlations matrix;
    matrix.names = norms.names;
    const auto& r = norms.summary.correlations;
    for (int i = 0; i < r.Rows(); ++i) {
        matrix.rows.emplace_back();
        for (int j = 0; j < r.Columns(); ++j) matrix.rows.back().push_back(r(i, j));
    }
    return matrix;
}

} // namespace

series::Named_correlations Load_correlations(const std::string& path, std::optional<series::Decimal_mark> decimal,
                                             std::ostream& notes)
{
    std::ifstream in = Open_file(path);
    try {
        if (Is_json(in)) return Of_norms(in, path);
        return series::Read_correlation_file(in, path, decimal, &notes);
    } catch (const series::Input_error& e) {
        throw Command_error(e.what());
    } catch (const series::Csv_error& e) {
        throw Command_error(path + ": " + e.what());
    }
}

} // namespace cli
