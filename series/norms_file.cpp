/*
 * Reads a norms file of summary figures into a Named_summary and takes smaller summaries from it.
 * Read_norms parses the JSON with a callback that refuses repeated members. It then checks n, each
 * variable's name, mean and sd, and the correlation rows in turn, evens out the two triangles of
 * the matrix and passes it to the correlation check. Every failure becomes an Input_error headed
 * by the file name. Summary_of picks named variables by a lookup that ignores case, and
 * Two_task_sample turns a summary of two variables into the control sample of a dissociation.
 */
#include "norms_file.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "case_fold.h"
#include "csv_reader.h"

namespace series {

namespace {

using nlohmann::json;

// Gives the member or throws with where it was sought; a value that is not an object, such as a
// list where an object belongs, is reported as lacking the member, just as an object without it
// is.
const json& Member(const json& object, const std::string& name, const std::string& where)
{
    if (!object.is_object() || !object.contains(name)) throw Input_error(where + " has no member \"" + name + "\"");
    return object.at(name);
}

// Refuses a member given twice in one object: the JSON library would keep
// the last, so "n": 40, "n": 4000 would pass as 4000 without a word.
json Parsed_without_repeated_members(std::istream& in)
{
    // One list of keys per object still open, kept as a stack that follows the nesting, so the
    // same key in a nested object and in its parent is allowed: {"a": {"a": 1}} passes.
    std::vector<std::vector<std::string>> members_of_open_objects;
    const json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) members_of_open_objects.emplace_back();
        if (event == json::parse_event_t::object_end) members_of_open_objects.pop_back();
        if (event == json::parse_event_t::key) {
            auto& members = members_of_open_objects.back();
            const std::string name = parsed.get<std::string>();
            if (std::find(members.begin(), members.end(), name) != members.end())
                throw Input_error("the member \"" + name + "\" is given twice");
            members.push_back(name);
        }
        // Returning true keeps every parsed value: the callback only refuses, it never filters.
        return true;
    };
    return json::parse(in, check);
}

// Software writes a symmetric matrix with its two triangles a rounding apart
// at most; within Symmetry_tolerance both take their mean, beyond it the
// matrix is refused as not symmetric.
constexpr double Symmetry_tolerance = 1e-12;

// Only the lower triangle is walked, so each pair (i, j), (j, i) is set once to its mean; the
// diagonal is left as read.
void Symmetrise(analysis::Matrix& r)
{
    for (int i = 0; i < r.Rows(); ++i)
        for (int j = 0; j < i; ++j)
            if (std::fabs(r(i, j) - r(j, i)) <= Symmetry_tolerance) r(i, j) = r(j, i) = (r(i, j) + r(j, i)) / 2;
}

double Number(const json& value, const std::string& what)
{
    if (!value.is_number()) throw Input_error(what + " is not a number");
    const double number = value.get<double>();
    // Whole and decimal JSON numbers alike are read as double, so "n": 160 and "n": 160.0 pass the
    // same.
    if (!std::isfinite(number)) throw Input_error(what + " is not a finite number");
    return number;
}

} // namespace

// Each stored name and the asked one are case-folded, the asked one trimmed first, so " Memory "
// finds "memory"; the first match in file order wins.
std::optional<int> Named_summary::Index(const std::string& name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (Case_folded(names[i]) == Case_folded(Trimmed(name))) return static_cast<int>(i);
    return std::nullopt;
}

Named_summary Read_norms(std::istream& in, const std::string& file_name)
{
    try {
        const json norms = Parsed_without_repeated_members(in);
        Named_summary named;
        analysis::Control_summary& s = named.summary;
        const double n = Number(Member(norms, "n", "the file"), "\"n\"");
        // n is checked as a double before the cast, so 2.5 and 1e10 are refused here and the int
        // cast never loses or overflows; 1e9 fits an int.
        if (n != std::floor(n) || n < 2 || n > 1e9) throw Input_error("\"n\" must be a whole number of at least 2");
        s.n = static_cast<int>(n);
        const json& variables = Member(norms, "variables", "the file");
        if (!variables.is_array() || variables.empty())
            throw Input_error("\"variables\" must be a list of at least one variable");
        for (size_t i = 0; i < variables.size(); ++i) {
            const std::string where = "variable " + std::to_string(i + 1);
            const json& name = Member(variables[i], "name", where);
            if (!name.is_string() || name.get<std::string>().empty())
                throw Input_error(where + ": \"name\" must be a text");
            // A name is compared with those before it in any case, so "Age" after "age" is
            // refused.
            if (named.Index(name.get<std::string>()))
                throw Input_error(where + ": the name \"" + name.get<std::string>() + "\" is given twice");
            named.names.push_back(name.get<std::string>());
            s.means.push_back(Number(Member(variables[i], "mean", where), where + ": \"mean\""));
            const double sd = Number(Member(variables[i], "sd", where), where + ": \"sd\"");
            // Zero and negative sds are refused; a NaN cannot reach here, since Number refuses
            // anything that is not finite.
            if (!(sd > 0)) throw Input_error(where + ": \"sd\" must be positive");
            s.sds.push_back(sd);
        }
        const int p = static_cast<int>(variables.size());
        const json& rows = Member(norms, "correlations", "the file");
        if (!rows.is_array() || static_cast<int>(rows.size()) != p)
            throw Input_error("\"correlations\" must be a list of " + std::to_string(p) + " rows, one per variable");
        s.correlations = analysis::Matrix(p, p);
        for (int i = 0; i < p; ++i) {
            if (!rows[i].is_array() || static_cast<int>(rows[i].size()) != p)
                throw Input_error("row " + std::to_string(i + 1) + " of \"correlations\" must hold " +
                                  std::to_string(p) + " numbers");
            for (int j = 0; j < p; ++j)
                s.correlations(i, j) = Number(rows[i][j], "row " + std::to_string(i + 1) + ", column " +
                                                              std::to_string(j + 1) + " of \"correlations\"");
        }
        // The triangles are evened out before the check, so a file whose triangles differ only by
        // rounding passes it.
        Symmetrise(s.correlations);
        if (const std::string problem = analysis::Correlation_matrix_problem(s.correlations); !problem.empty())
            throw Input_error(problem);
        return named;
    } catch (const json::exception& e) {
        throw Input_error(file_name + ": not a JSON file of norms: " + e.what());
    } catch (const Input_error& e) {
        throw Input_error(file_name + ": " + e.what());
    }
}

// All indices are looked up first, so an unknown name throws before anything is built; a name
// asked for twice appears twice in the result.
analysis::Control_summary Summary_of(const Named_summary& norms, const std::vector<std::string>& names,
                                     const std::string& file_name)
{
    // The variables asked for, in their order.
    std::vector<int> picked;
    for (const auto& name : names) {
        const auto index = norms.Index(name);
        if (!index) throw Input_error(file_name + ": no variable \"" + name + "\" in the norms");
        picked.push_back(*index);
    }
    analysis::Control_summary s;
    const int p = static_cast<int>(picked.size());
    s.n = norms.summary.n;
    s.correlations = analysis::Matrix(p, p);
    for (int i = 0; i < p; ++i) {
        s.means.push_back(norms.summary.means[picked[i]]);
        s.sds.push_back(norms.summary.sds[picked[i]]);
        // Entry (i, j) is the correlation of the i-th and j-th names asked for: asking for "age",
        // "memory" in the header's example gives means 63.8, 41.3 and -0.58 off the diagonal.
        for (int j = 0; j < p; ++j) s.correlations(i, j) = norms.summary.correlations(picked[i], picked[j]);
    }
    return s;
}

// Reads only the first two variables, so the summary must hold at least two; sample_size and n
// both take the summary's n.
analysis::Control_sample Two_task_sample(const analysis::Control_summary& summary)
{
    analysis::Control_sample sample;
    sample.mX = summary.means[0];
    sample.sX = summary.sds[0];
    sample.mY = summary.means[1];
    sample.sY = summary.sds[1];
    sample.r = summary.correlations(0, 1);
    sample.sample_size = summary.n;
    sample.n = summary.n;
    return sample;
}

} // namespace series
