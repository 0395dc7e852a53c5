// The keystroke filter, the length limit, the conversion of a field text and
// the three range checks. Warnings go through the platform host; the numbers
// they quote use the user's decimal separator.

#include <cmath>
#include <cstdint>
#include <optional>

#include "Raruzid_Izivid_Oravuv.h"
#include "host.h"
#include "number_format.h"

namespace Raruzid_Izivid_Oravuv {

thread_local bool Input_error = false;

namespace {

const std::string Heading = "EINGABE FEHLER";
const std::string Only_numbers = "Bitte geben Sie nur numerische Daten ein.";

// "EINGABE FEHLER" CR "(  label  value  )" CR explanation: the layout of the
// three range-check warnings.
void Warn_range(const std::string& label, double value, const std::string& explanation)
{
    platform::Current_host().Warning(Heading + "\r(  " + label + "  " + platform::Fixed(value, 3) + "  )\r" +
                                     explanation);
}

bool Is_allowed_key(char32_t key)
{
    return key == 8 || key == 9 || key == 13 || key == U'-' || key == U'.' || (key >= U'0' && key <= U'9');
}

// 10^place; exact as a double up to 10^22, the nearest double beyond.
double Power_of_ten(int place)
{
    static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (place < static_cast<int>(std::size(exact))) return exact[place];
    return std::pow(10.0, place);
}

} // namespace

char32_t Filter_numeric_key(char32_t key)
{
    if (Is_allowed_key(key)) return key;
    auto& host = platform::Current_host();
    host.Beep();
    host.Warning(Heading + "\r\r" + Only_numbers);
    return 0;
}

std::string Limit_input_length(const std::string& text)
{
    auto& host = platform::Current_host();
    host.Beep();
    host.Warning("Maximum length of input is 6 characters.");
    // Count characters, not bytes: a UTF-8 continuation byte (10xxxxxx)
    // never starts a character, so the cut never splits one.
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters == Max_input_length) return text.substr(0, i);
        ++characters;
    }
    return text;
}

namespace {

struct Converted {
    double value;
    bool valid;
};

// The digit-by-digit conversion of a non-empty text, silent: the one
// conversion behind the warning reader and the quiet one.
Converted Convert(const std::string& text)
{
    double value = 0;
    bool negative = false;
    bool integer_part = true;
    int place = 0;
    bool valid = true;
    for (size_t i = 0; i < text.size() && valid; ++i) {
        char c = text[i];
        if (c == ' ') continue;
        if (c == '-') {
            if (i == 0)
                negative = true;
            else
                valid = false;
        } else if (c == '.') {
            if (!integer_part)
                valid = false;
            else {
                integer_part = false;
                place = 1;
            }
        } else if (c >= '0' && c <= '9') {
            int d = c - '0';
            if (integer_part)
                value = value * 10 + d;
            else {
                value = value + d / Power_of_ten(place);
                ++place;
            }
        } else {
            valid = false;
            value = 0;
        }
    }
    // A text of more than 308 digits (never typed, but a field can be filled
    // from the control-data file) overflows; it is no usable number either.
    if (!std::isfinite(value)) valid = false;
    // A lone minus sign reads as 0, not as -0, which would be quoted "-0.000".
    return {negative && value != 0 ? -value : value, valid};
}

} // namespace

double Read_field_value(const std::string& text, const std::string& label)
{
    if (text.empty()) {
        Input_error = true;
        platform::Current_host().Warning(Heading + "\r\r(  " + label + "  )\r\rEs wurden keine Daten in diesem Feld eingegeben.");
        return 0;
    }
    const Converted converted = Convert(text);
    Input_error = !converted.valid;
    if (!converted.valid)
        platform::Current_host().Warning(Heading + "\r(  " + label + "  " + text + "  )\r\r" + Only_numbers);
    return converted.value;
}

std::optional<double> Field_number(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    const Converted converted = Convert(text);
    if (!converted.valid) return std::nullopt;
    return converted.value;
}

bool Is_std_dev(double value) { return value > 0; }

bool Is_correlation(double value) { return value > -1 && value < 1; }

bool Is_sample_size(double value)
{
    // The analysis holds the sample size as a 32-bit integer; a larger value
    // (possible only from a hand-edited control-data file) cannot be held
    // and counts as no sample size instead of being truncated into nonsense.
    constexpr double Largest_sample = 2147483647.0;
    if (!(std::fabs(value) <= Largest_sample)) return false;
    auto whole = static_cast<std::int64_t>(value); // truncates toward zero
    return value - static_cast<double>(whole) == 0 && whole > 2;
}

bool Check_std_dev(const std::string& label, double value)
{
    if (Is_std_dev(value)) return true;
    Warn_range(label, value, "Le deviazioni standard devono avere un valore positivo.");
    return false;
}

bool Check_correlation(const std::string& label, double value)
{
    if (Is_correlation(value)) return true;
    Warn_range(label, value, "Die Korrelation muß zwischen -1.0 und +1.0 liegen. ");
    return false;
}

bool Check_sample_size(const std::string& label, double value)
{
    if (Is_sample_size(value)) return true;
    Warn_range(label, value, "Der Stichprobenumfangswert muss eine Ganzzahl größer als 2 sein.");
    return false;
}

} // namespace Raruzid_Izivid_Oravuv
