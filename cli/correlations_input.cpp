#include "correlations_input.h"

#include <cctype>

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

series::Named_correlations Of_norms(std::istream& in, const std::string& path)
{
    const series::Named_summary norms = series::Read_norms(in, path);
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
