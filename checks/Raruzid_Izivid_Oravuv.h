#pragma once
// The small routines behind the worksheet's input fields and the two
// distribution functions that the analysis calls directly:
//   - the keystroke filter and the six-character limit of the fields,
//   - the digit-by-digit conversion of a field text with its warning,
//   - the range checks of the standard deviations, the correlation and the
//     sample size, each with its own warning,
//   - a line of the report's input listing and the executable's folder,
//   - Student's t distribution function by its closed-form series and the
//     normal distribution function by Simpson integration.
// Every routine that finds a fault shows its warning through the platform
// host and returns, except the quiet forms named so; none throws.

#include <optional>
#include <string>

namespace Raruzid_Izivid_Oravuv {

// ---- Field checks and keystroke filters (field_checks.cpp) ----

// Set by Read_field_value when the text is empty or not a number; cleared
// when it starts on a non-empty text. Callers test it right after the call.
// One per thread, as a case series reads rows on several threads at once.
extern thread_local bool Input_error;

// The typed character if a plain decimal number may hold it (digits, point,
// minus) or it is backspace, tab or enter; otherwise a beep, a warning and
// character 0, which drops the keystroke.
char32_t Filter_numeric_key(char32_t key);

// The longest text a field keeps.
inline constexpr int Max_input_length = 6;

// Beeps, warns, and gives the first six characters of text (whole UTF-8
// characters). The worksheet calls it only for texts longer than six.
std::string Limit_input_length(const std::string& text);

// The number in text, built digit by digit: blanks anywhere are ignored, a
// minus sign may stand first, one point at most. An empty text or one that is
// not such a number shows a warning naming label and sets Input_error.
double Read_field_value(const std::string& text, const std::string& label);

// The same conversion without a warning and without touching Input_error:
// the number, or nothing where Read_field_value would warn.
std::optional<double> Field_number(const std::string& text);

// Each is true when value is acceptable; otherwise it shows its warning,
// quoting label and the value with three decimals, and is false.
bool Check_std_dev(const std::string& label, double value);     // value > 0
bool Check_correlation(const std::string& label, double value); // -1 < value < 1
bool Check_sample_size(const std::string& label, double value); // whole number > 2
// The same three tests without their warnings.
bool Is_std_dev(double value);
bool Is_correlation(double value);
bool Is_sample_size(double value);

// ---- Report and file helpers (Raruzid_Izivid_Oravuv.cpp) ----

// One line of the report's input listing: a blank, the caption trimmed and
// cut before its last colon, "= " and the field text as typed. A caption
// without a colon is used whole.
std::string Input_listing_line(const std::string& caption, const std::string& text);

// The folder of the running executable, without a trailing separator; the
// empty text when the system cannot tell it (or it is the root folder).
std::string Executable_folder();

// ---- Distribution functions of the analysis (analysis_distributions.cpp) ----

// P(T <= x) for Student's t with df >= 1 degrees of freedom, by the
// closed-form trigonometric series (2/pi taken as 0.636619772).
double Student_t_cdf(int df, double x);

// The standard normal density, 1/sqrt(2 pi) taken as 0.39894228.
double Normal_density(double x);

// Number of new points the next trapezoid stage adds (per thread, like the
// running estimate).
extern thread_local int Trapezoid_count;

// The k-th estimate (k = 1, 2, 3, ... in this order, same a and b) of the
// integral of Normal_density from a to b by the extended trapezoidal rule;
// stage 1 restarts the running estimate.
double Trapezoid_stage(int k, double a, double b);

// The integral of Normal_density from a to b by Simpson's rule built on the
// trapezoid stages: at most 20 stages, relative tolerance 1e-6. When it has
// not settled it warns "Too many steps" and gives its last estimate.
double Simpson_integral(double a, double b);

// The standard normal distribution function: 0.5 + Simpson_integral(0, x).
double Normal_cdf(double x);

} // namespace Raruzid_Izivid_Oravuv
