#pragma once
// The standard normal distribution function in double precision, for the
// tests that evaluate it per posterior draw.

#include "portable_math.h"

namespace analysis {

// Phi through erfc keeps its relative accuracy far into the lower tail,
// where 1 - erfc(z) would lose every digit. The program's own erfc gives the
// same bits on every machine and in the browser page.
inline double Phi(double z)
{
    constexpr double Sqrt_half = 0.70710678118654752440;
    return 0.5 * portable_math::Erfc(-z * Sqrt_half);
}

} // namespace analysis
