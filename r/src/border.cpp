/*
 * Sits between the R package and the analysis core. English translates the core's German messages
 * by matching each against a list of regular expressions, and Stop and Row_error use it to turn
 * core exceptions into R errors or per-row messages. Summary_of, Alternative_of and Seed_of read R
 * arguments into core types. Numeric_columns keeps named numeric columns that start as NA and are
 * filled row by row, and its List method turns them into a named R list with optional extra
 * columns appended. Dissociation_table adds verdict and error columns and an exhausted attribute.
 */
#include "border.h"

#include <algorithm>
#include <array>
#include <limits>
#include <regex>
#include <type_traits>
#include <variant>

#include "bayesian_tests.h"
#include "confidence_limits.h"
#include "distrib.h"
#include "power_types.h"

namespace talvern_r {

// The figures rest on the 80-bit extended type of the core's searches and
// accumulators; on another type the last bits would differ from the CLI's.
static_assert(std::numeric_limits<long double>::digits == 64, "the core needs the 80-bit long double");

namespace {

struct Mapped {
    const char* german; // a regular expression over the whole sentence
    const char* english; // may refer to the expression's groups
};

// The sentences the core words in German (for the desktop), in English.
const std::array<Mapped, 20> Sentences = {{
    {"Die Zahl der Ziehungen muss zwischen 1 und (\\d+) liegen\\.", "the number of draws must lie between 1 and $1"},
    {"Das Niveau muss zwischen 0,5 und 0,999 liegen\\.", "the level must lie between 0.5 and 0.999"},
    {"Die Werte des Patienten sind keine endlichen Zahlen oder zu groß\\.",
     "the patient's scores are not finite numbers or too large"},
    {"Die Bayes-Verfahren benötigen hier mindestens (\\d+) Kontrollpersonen\\.",
     "the Bayesian tests need at least $1 controls here"},
    {"Die Werte des Patienten oder der Kontrollgruppe sind nicht endlich\\.",
     "the patient's or the controls' figures are not finite"},
    {"Der Mittelwert der Kontrollgruppe ist keine endliche Zahl\\.", "the control mean is not a finite number"},
    {"Die Standardabweichung muss eine positive endliche Zahl sein\\.",
     "the standard deviation must be a positive finite number"},
    {"Die Korrelation muss zwischen -1 und \\+1 liegen\\.", "the correlation must lie between -1 and +1"},
    {"Der Testwert des Patienten ist keine endliche Zahl\\.", "the patient's score is not a finite number"},
    {"Der Abstand des Patienten von der Kontrollgruppe ist zu groß für die Bayes-Verfahren\\.",
     "the patient lies too far from the controls for the Bayesian tests"},
    {"Die Konfidenzgrenzen können für diese Eingaben nicht berechnet werden.*",
     "the confidence limits cannot be computed for these scores (the search for the noncentrality parameter "
     "would leave -32768 to 32768)"},
    {"Eine Kovariate des Patienten ist keine endliche Zahl\\.", "a covariate of the patient is not a finite number"},
    {"Der Abstand des Patienten von der Vorhersage ist zu groß\\.",
     "the patient lies too far from the predicted score"},
    {"Die Korrelationsmatrix der Kovariaten ist nicht positiv definit\\.",
     "the covariates' correlation matrix is not positive definite"},
    {"Die Kontrollgruppe braucht mindestens zwei Personen\\.", "the control sample needs at least two controls"},
    {"Ein Mittelwert der Kontrollgruppe ist keine endliche Zahl\\.", "a control mean is not a finite number"},
    {"Die Korrelationsmatrix passt nicht zu den Variablen\\.",
     "the correlation matrix does not match the variables"},
    {"Die Korrelationsmatrix ist ungültig: (.*)\\.", "the correlation matrix is not valid: $1"},
    {"Für (\\d+) Kovariaten werden mindestens (\\d+) Kontrollpersonen benötigt\\.",
     "$1 covariates need at least $2 controls"},
    {"Die Kovariaten sagen (den|einen) Test in der Kontrollgruppe fehlerfrei vorher\\.",
     "the covariates predict a task perfectly in the controls"},
}};

} // namespace

// Tries the sentences in order and takes the first whose expression matches the whole message, and
// the replacement carries the captured groups over: "Für 3 Kovariaten werden mindestens 5
// Kontrollpersonen benötigt." becomes "3 covariates need at least 5 controls". A message that
// matches no sentence is returned unchanged.
std::string English(const std::string& message)
{
    for (const Mapped& sentence : Sentences) {
        const std::regex german(sentence.german);
        if (std::regex_match(message, german)) return std::regex_replace(message, german, sentence.english);
    }
    return message;
}

void Stop(const std::string& context, const std::string& what)
{
    // An empty context gives the bare sentence; otherwise the message reads "context: sentence".
    Rcpp::stop(context.empty() ? English(what) : context + ": " + English(what));
}

// Builds a default ESearch_range_error only to read its message in English.
std::string Limits_out_of_range_reason() { return English(analysis::ESearch_range_error().what()); }

// Must run inside a catch handler: the bare throw rethrows the exception being handled, and the
// catches below map five core types to English. Any other exception leaves this function, and with
// no active exception the throw calls std::terminate.
std::string Row_error()
{
    try {
        throw;
    } catch (const analysis::ESearch_range_error& e) {
        return English(e.what());
    } catch (const analysis::EBayesian_argument_error& e) {
        return English(e.what());
    } catch (const analysis::ECovariate_model_error& e) {
        return English(e.what());
    } catch (const distrib::EArgumentError& e) {
        return English(e.what());
    } catch (const distrib::EMath_error& e) {
        return English(e.what());
    }
}

analysis::Control_summary Summary_of(const Rcpp::List& controls)
{
    analysis::Control_summary summary;
    // Rcpp::as raises an error when an element cannot be converted to the requested type.
    summary.n = Rcpp::as<int>(controls["n"]);
    summary.means = Rcpp::as<std::vector<double>>(controls["mean"]);
    summary.sds = Rcpp::as<std::vector<double>>(controls["sd"]);
    const Rcpp::NumericMatrix cor = controls["cor"];
    // The matrix keeps the shape R gave it; whether it fits the means is left to Check_summary.
    summary.correlations = analysis::Matrix(cor.nrow(), cor.ncol());
    for (int i = 0; i < cor.nrow(); ++i)
        for (int j = 0; j < cor.ncol(); ++j) summary.correlations(i, j) = cor(i, j);
    // lower and upper come together: upper is read whenever lower is present and is indexed by
    // lower's positions, so it must be at least as long.
    if (controls.containsElementNamed("lower")) {
        const auto lower = Rcpp::as<std::vector<double>>(controls["lower"]);
        const auto upper = Rcpp::as<std::vector<double>>(controls["upper"]);
        for (std::size_t i = 0; i < lower.size(); ++i) summary.ranges.push_back({lower[i], upper[i]});
    }
    try {
        // Only ECovariate_model_error becomes an R error about the control sample; other
        // exceptions pass through unchanged.
        analysis::Check_summary(summary);
    } catch (const analysis::ECovariate_model_error& e) {
        Stop("the control sample", e.what());
    }
    return summary;
}

analysis::Alternative Alternative_of(const std::string& name)
{
    if (name == "greater") return analysis::Alternative::greater;
    if (name == "two.sided") return analysis::Alternative::two_sided;
    // Any name other than greater and two.sided gives less, including a misspelt one.
    return analysis::Alternative::less;
}

// The seed arrives as a double, and the cast truncates it: 42.9 gives 42.
std::uint64_t Seed_of(double seed) { return static_cast<std::uint64_t>(seed); }

// Every column starts as rows NA values, so any cell that is never set reads NA in R.
Numeric_columns::Numeric_columns(std::vector<std::string> names, R_xlen_t rows) : names(std::move(names))
{
    for (std::size_t i = 0; i < this->names.size(); ++i)
        columns.push_back(Rcpp::NumericVector(rows, NA_REAL));
}

void Numeric_columns::Set(R_xlen_t row, std::size_t first, std::initializer_list<double> values)
{
    // Writes the values into consecutive columns starting at first; at() throws std::out_of_range
    // when they run past the last column, for example three values from column 5 of 6.
    for (const double value : values) columns.at(first++)[row] = value;
}

void Numeric_columns::Set_cells(R_xlen_t row, const std::vector<std::string>& cell_names,
                                const std::vector<series::Cell>& cells)
{
    // Cells are matched to columns by name, and a name the table lacks is skipped. Only arithmetic
    // alternatives are written, so any other kind of cell leaves its NA in place.
    for (std::size_t k = 0; k < cells.size() && k < cell_names.size(); ++k) {
        const auto at = std::find(names.begin(), names.end(), cell_names[k]);
        if (at == names.end()) continue;
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_arithmetic_v<T>) columns[at - names.begin()][row] = static_cast<double>(value);
            },
            cells[k]);
    }
}

std::size_t Numeric_columns::Index(const std::string& name) const
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    // Asking for a name the table lacks is a programming error, reported as std::logic_error.
    throw std::logic_error("no result column " + name);
}

Rcpp::List Numeric_columns::List(const Rcpp::List& extra) const
{
    Rcpp::List list(columns.size() + extra.size());
    Rcpp::CharacterVector list_names(list.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        list[i] = columns[i];
        list_names[i] = names[i];
    }
    // extra.names() is read only when extra has elements, so an empty extra adds nothing and its
    // names are never touched.
    const Rcpp::CharacterVector extra_names = extra.size() > 0 ? Rcpp::CharacterVector(extra.names())
                                                                : Rcpp::CharacterVector();
    for (R_xlen_t i = 0; i < extra.size(); ++i) {
        list[columns.size() + i] = extra[i];
        list_names[columns.size() + i] = extra_names[i];
    }
    list.names() = list_names;
    return list;
}

Rcpp::List Dissociation_table(const Numeric_columns& columns, const Rcpp::CharacterVector& verdict,
                              const Rcpp::CharacterVector& error, long exhausted)
{
    Rcpp::List table = columns.List(Rcpp::List::create(Rcpp::Named("verdict") = verdict, Rcpp::Named("error") = error));
    // The count is stored as a double because R has no 64-bit integer type.
    table.attr("exhausted") = static_cast<double>(exhausted);
    return table;
}

// Rcpp::checkUserInterrupt throws when the user has asked R to interrupt, which ends the running
// call.
void Check_interrupt() { Rcpp::checkUserInterrupt(); }

} // namespace talvern_r
