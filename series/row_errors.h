#pragma once
// Which exceptions make one row of a case series fail: the analysis's own
// errors (a confidence limit out of reach, draws that cannot start, a
// distribution function's argument or arithmetic error, a covariate model
// that cannot be fitted). Anything else, such as std::bad_alloc or a
// std::logic_error, is not about the row and ends the run.

#include <optional>
#include <string>

namespace series {

// Why a row's confidence limits are empty: the search for the noncentrality
// parameter would leave its range.
std::string Limits_out_of_range_reason();

// Runs compute; the reason when it threw one of the analysis's own errors,
// nothing when it returned.
template <class Compute>
std::optional<std::string> Row_error_of(Compute&& compute);

// The reason of the exception being handled when it is one of the
// analysis's own errors; rethrows it otherwise. Call only inside a catch.
std::string Row_error_or_rethrow();

template <class Compute>
std::optional<std::string> Row_error_of(Compute&& compute)
{
    try {
        compute();
    } catch (...) {
        return Row_error_or_rethrow();
    }
    return std::nullopt;
}

} // namespace series
