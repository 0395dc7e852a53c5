// Exceptions and argument routines of the distribution module: tolerance
// comparisons, the number text of range messages and the two checks that
// raise EArgumentError.

#include "distrib.h"
#include "fp_checks.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <optional>

namespace distrib {

EArgumentError::EArgumentError(int identifier, const std::string& message)
    : std::runtime_error(message), identifier_(identifier)
{
}

EInvalid_operation::EInvalid_operation() : EMath_error("Invalid floating point operation") {}
EDivision_by_zero::EDivision_by_zero() : EMath_error("Floating point division by zero") {}
EOverflow::EOverflow() : EMath_error("Floating point overflow") {}

namespace fp {
void Raise_invalid() { throw EInvalid_operation(); }
void Raise_division_by_zero() { throw EDivision_by_zero(); }
void Raise_overflow() { throw EOverflow(); }
void Raise_non_finite(Extended v)
{
    if (std::isnan(v)) Raise_invalid();
    Raise_overflow();
}
} // namespace fp

bool Same_value(Extended a, Extended b)
{
    return std::fabs(fp::Number(a) - fp::Number(b)) < Tolerance;
}

bool Is_whole(Extended x)
{
    if (!(std::fabs(fp::Number(x)) < Infinite_bound)) return false;
    return Same_value(x, std::nearbyint(x));
}

namespace {

std::optional<char> chosen_separator;

// The kind of check an identifier of a parameter's block stands for.
std::optional<Check_kind> Parameter_check_kind(int identifier)
{
    const int first = Parameter_check_identifier(First_checked_parameter, Check_kind::not_above_lower_bound);
    const int last = Parameter_check_identifier(Last_checked_parameter, Check_kind::not_whole);
    if (identifier < first || identifier > last) return std::nullopt;
    return static_cast<Check_kind>((identifier - first) % 4 + 1);
}

} // namespace

void Set_decimal_separator(char separator)
{
    chosen_separator = separator;
}

char Decimal_separator()
{
    if (chosen_separator) return *chosen_separator;
    return std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
}

std::string Number_text(Extended x)
{
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    // snprintf rounds the binary value correctly, but a value exactly halfway
    // between two twelve-decimal texts goes to the even one; the pattern rounds
    // it away from zero, as schoolbook rounding does. Such a value is an odd
    // multiple of 2^-13 (its expansion ends in a 5 at the thirteenth decimal),
    // and one unit in the last place away from zero decides it that way.
    if (std::fmod(std::fabs(x) * 8192, 2.0_ext) == 1)
        x = std::nextafter(x, x > 0 ? std::numeric_limits<Extended>::infinity()
                                    : -std::numeric_limits<Extended>::infinity());
    // The C locale's point is replaced by the module's separator afterwards.
    // The widest finite extended value has 4933 integer digits.
    char buffer[4960];
    std::snprintf(buffer, sizeof buffer, "%.12Lf", static_cast<long double>(x));
    std::string text(buffer);
    const auto point = text.find('.');
    if (point != std::string::npos) {
        auto end = text.find_last_not_of('0');
        if (end == point) --end; // no decimals left: drop the point too
        text.erase(end + 1);
        if (end > point) text[point] = Decimal_separator();
    }
    if (text == "-0") text = "0"; // a value that rounds to zero shows no sign
    return text;
}

std::string Message_text(int identifier)
{
    switch (identifier) {
    case Quantile_not_bracketed:
        return "Quantile search failed: the distribution function does not reach the probability";
    case Iteration_limit_reached:
        return "Iteration limit reached before convergence";
    default:
        return {};
    }
}

bool Raise_if(bool condition, int identifier)
{
    if (condition) throw EArgumentError(identifier, Message_text(identifier));
    return true;
}

bool Raise_if_out_of_range(int identifier, Extended value, Extended bound)
{
    fp::Number(value);
    fp::Number(bound);
    bool fails = false;
    if (identifier == Above_upper_bound) {
        fails = value > bound;
    } else if (const auto kind = Parameter_check_kind(identifier)) {
        switch (*kind) {
        case Check_kind::not_above_lower_bound: fails = value <= bound; break;
        case Check_kind::below_lower_bound: fails = value < bound; break;
        case Check_kind::not_below_upper_bound: fails = value >= bound; break;
        case Check_kind::not_whole: break;
        }
    }
    if (fails) throw EArgumentError(identifier, Message_text(identifier) + Number_text(bound));
    return true;
}

} // namespace distrib
