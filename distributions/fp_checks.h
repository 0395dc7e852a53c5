#pragma once
// Checked arithmetic for the distribution module (internal header).
//
// An invalid operation, a division by zero or an overflow ends the
// computation with an EMath_error, so the places where one can arise test for
// it and throw:
//   - every logarithm, exponential, square root and division goes through the
//     helpers below;
//   - the results of products that can grow (powers, series terms, loop state)
//     are passed through Checked once per step.
// Plain tests on values are used instead of the fenv flags, because the
// optimiser may move or drop arithmetic around flag tests. Underflow is not a
// fault: a result too small for the format becomes 0.

#include "distrib.h"

#include <cmath>
#include <limits>

namespace distrib::fp {

[[noreturn]] void Raise_invalid();
[[noreturn]] void Raise_division_by_zero();
[[noreturn]] void Raise_overflow();
// Raises the fault a non-finite value stands for.
[[noreturn]] void Raise_non_finite(Extended v);

// A NaN is an invalid operation, an infinity an overflow. One comparison
// serves both on the common path (it is false for a NaN).
inline Extended Checked(Extended v)
{
    if (!(std::fabs(v) <= std::numeric_limits<Extended>::max())) [[unlikely]]
        Raise_non_finite(v);
    return v;
}

// Arguments of the public operations: a NaN cannot be compared (invalid
// operation); infinities are ordered values and pass.
inline Extended Number(Extended x)
{
    if (std::isnan(x)) Raise_invalid();
    return x;
}

inline Extended Div(Extended a, Extended b)
{
    if (b == 0) {
        if (a == 0 || std::isnan(a)) Raise_invalid();
        Raise_division_by_zero();
    }
    return Checked(a / b);
}

// Natural logarithm of a positive x (not a NaN). On the x87 unit it is the
// logarithm instruction itself, with the choice the C library makes (the
// variant for arguments near 1 within 0.29 of 1), so the results are the
// library's to the last bit; in line, it spares the call, across which every
// value held in the unit's registers must be stored and reloaded.
inline Extended Positive_log(Extended x)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    constexpr Extended ln_2 = 0.693147180559945309417232121458176568L;
    Extended result;
    const Extended x_minus_1 = x - 1;
    if (std::fabs(x_minus_1) > 0.29)
        asm("fyl2x" : "=t"(result) : "0"(x), "u"(ln_2) : "st(1)");
    else
        asm("fyl2xp1" : "=t"(result) : "0"(x_minus_1), "u"(ln_2) : "st(1)");
    return result;
#else
    return std::log(x);
#endif
}

inline Extended Ln(Extended x)
{
    if (std::isnan(x) || x < 0) Raise_invalid();
    if (x == 0) Raise_division_by_zero();
    return Checked(Positive_log(x));
}

inline Extended Exp(Extended x)
{
    return Checked(std::exp(Number(x)));
}

inline Extended Sqrt(Extended x)
{
    if (std::isnan(x) || x < 0) Raise_invalid();
    return Checked(std::sqrt(x));
}

} // namespace distrib::fp
