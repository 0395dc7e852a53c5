#pragma once
// The working precision of the distribution module's accumulators and
// searches, and of the analysis's: one choice per build. Natively it is the
// 80-bit x87 extended type (64 mantissa bits); the browser page's
// WebAssembly build, whose long double is a 128-bit software type, keeps
// that type, and the page's own tests compare its figures with these.

#include <limits>
#include <math.h>

namespace distrib {

using Extended = long double;

#ifdef DISTRIB_ACCEPT_WIDER_LONG_DOUBLE
static_assert(std::numeric_limits<Extended>::digits >= 64, "distrib needs at least 64 mantissa bits");
#else
static_assert(std::numeric_limits<Extended>::digits == 64, "distrib needs the 80-bit x87 extended type");
#endif

inline namespace literals {
// An Extended constant read at the full width of a floating literal:
// 0.975_ext is 0.975L converted once, so an expression with it stays Extended.
consteval Extended operator""_ext(long double value) { return static_cast<Extended>(value); }
} // namespace literals

// The reentrant log-gamma of the C library for the chosen type: the plain
// one writes the global signgam, a race when patients are computed on
// several threads.
inline double Reentrant_log_gamma(double x, int* sign) { return lgamma_r(x, sign); }
inline long double Reentrant_log_gamma(long double x, int* sign) { return lgammal_r(x, sign); }

} // namespace distrib
