// The page's expl, logl, log1pl and lgammal_r. Defined here, they replace
// the C library's (which are its double functions) at link time: the linker
// takes a library member only for a symbol still undefined.

#pragma clang fp contract(off)

#include "extended_math.h"

// The C library's double log-gamma, kept for arguments at or below 0.
extern "C" double lgamma_r(double x, int* sign);

extern "C" {

long double expl(long double x) { return extended_math::Exp(x); }

long double logl(long double x) { return extended_math::Log(x); }

long double log1pl(long double x) { return extended_math::Log1p(x); }

long double lgammal_r(long double x, int* sign)
{
    if (x > 0 && x < extended_math::Infinity<long double>()) {
        *sign = 1;
        return extended_math::Log_gamma_positive(x);
    }
    return lgamma_r(static_cast<double>(x), sign);
}

} // extern "C"
