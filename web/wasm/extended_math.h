#pragma once
// exp, log, log(1 + x) and the log-gamma function for a binary floating type
// of at least 106 bits (the page's 128-bit long double, for which its C
// library has these only as its double functions): exp within 2^-80 of the
// exact value relative to it, the logarithms within 2^-74, the log-gamma
// function within 2^-72 absolute (relative for values above 1). Two doubles
// carry the work (hardware arithmetic, fast where the wide type is a
// software one); the wide type only reduces the argument and takes the
// result.

#include <cmath>

#include "double_double.h"

namespace extended_math {

using namespace double_double;

#include "math_tables.inc"

// exp(d) for |d| <= 2^-9: 1 + d + d^2/2 exactly but for the last step, the
// rest of the series (below 2^-29) in one double; within 2^-82.
inline Double_double Exp_near_zero(Double_double d)
{
    const Double_double d2 = Two_product(d.hi, d.hi);
    const double rest =
        d.hi * d.lo + d.hi * d2.hi * (1.0 / 6 + d.hi * (1.0 / 24 + d.hi * (1.0 / 120 + d.hi * (1.0 / 720 + d.hi / 5040))));
    Double_double e = Add({1, 0}, d);
    e = Add(e, {d2.hi / 2, d2.lo / 2});
    return Add(e, {rest, 0});
}

template <class W>
Double_double To_dd(W x)
{
    const double hi = static_cast<double>(x);
    return {hi, static_cast<double>(x - static_cast<W>(hi))};
}

template <class W>
W From_dd(Double_double d)
{
    return static_cast<W>(d.hi) + static_cast<W>(d.lo);
}

// x * 2^k, exact unless the result is subnormal.
template <class W>
W Scale(W x, int k)
{
    for (; k > 1000; k -= 1000) x *= static_cast<W>(0x1p1000);
    for (; k < -1000; k += 1000) x *= static_cast<W>(0x1p-1000);
    return x * static_cast<W>(std::ldexp(1.0, k));
}

template <class W>
W Infinity()
{
    return Scale(static_cast<W>(1), 20000);
}

// e with 1 <= x / 2^e < 2, for finite x > 0.
template <class W>
int Exponent(W x)
{
    int e = 0;
    for (; x >= static_cast<W>(0x1p1000); e += 1000) x *= static_cast<W>(0x1p-1000);
    for (; x < static_cast<W>(0x1p-1000); e -= 1000) x *= static_cast<W>(0x1p1000);
    int k = 0;
    std::frexp(static_cast<double>(x), &k);
    // The double may have rounded up to the next power of two.
    if (x < static_cast<W>(std::ldexp(1.0, k - 1))) --k;
    return e + k - 1;
}

// x = k ln 2 + r with |r| <= ln 2 / 2 (ln 2 in three parts, each product
// exact in the wide type); r = j/256 + d, |d| <= 2^-9; exp(j/256) from the
// table, exp(d) by its series.
template <class W>
W Exp(W x)
{
    if (x != x) return x + x;
    if (x > static_cast<W>(11357)) return Infinity<W>();
    if (x < static_cast<W>(-11450)) return 0;
    const int k = static_cast<int>(std::nearbyint(static_cast<double>(x) * 1.4426950408889634));
    const W wk = static_cast<W>(k);
    const W r = ((x - wk * static_cast<W>(Ln2_parts[0])) - wk * static_cast<W>(Ln2_parts[1])) - wk * static_cast<W>(Ln2_parts[2]);
    const Double_double rd = To_dd(r);
    const int j = static_cast<int>(std::nearbyint(rd.hi * 256));
    const Double_double d = Two_sum(rd.hi - j * 0x1p-8, rd.lo);
    return Scale(From_dd<W>(Mul(Exp_table[j + 90], Exp_near_zero(d))), k);
}

// x = 2^e m, 0.75 < m <= 1.5; m = c (1 + u) with c = j/128 the nearest, so
// |u| <= 2^-7.5; log c from the table, log(1 + u) by its series: u - u^2/2
// + u^3/3 in two doubles, the rest (below 2^-31 u) in one.
template <class W>
W Log(W x)
{
    if (x != x) return x + x;
    if (x < 0) return (x - x) / (x - x);
    if (x == 0) return -Infinity<W>();
    if (x == Infinity<W>()) return x;
    int e = Exponent(x);
    W m = Scale(x, -e);
    if (m > static_cast<W>(1.5)) {
        m /= 2;
        ++e;
    }
    const Double_double md = To_dd(m);
    const int j = static_cast<int>(std::nearbyint(md.hi * 128));
    const double c = j / 128.0;
    // md.hi - c is exact: the two are within a factor of two of each other.
    const Double_double n = Two_sum(md.hi - c, md.lo);
    const double u_hi = n.hi / c;
    const Double_double q = Two_product(u_hi, c);
    const Double_double u = Fast_two_sum(u_hi, (((n.hi - q.hi) - q.lo) + n.lo) / c);
    Double_double u2 = Two_product(u.hi, u.hi);
    u2.lo += 2 * u.hi * u.lo;
    const double h = u.hi;
    const Double_double u3_third = Div(Mul(u2, u), {3, 0});
    const double rest =
        u2.hi * u2.hi * (-1.0 / 4 + h * (1.0 / 5 + h * (-1.0 / 6 + h * (1.0 / 7 + h * (-1.0 / 8 + h * (1.0 / 9 + h * (-1.0 / 10)))))));
    Double_double l = Add(u, {-u2.hi / 2, -u2.lo / 2});
    l = Add(l, u3_third);
    l = Add(l, {rest, 0});
    Double_double total = Add(Log_table[j - 96], l);
    if (e != 0) total = Add(Mul({Ln2_parts[0], Ln2_parts[1]}, {static_cast<double>(e), 0}), total);
    return From_dd<W>(total);
}

// log(1 + x) from log(u), u = 1 + x rounded, and the rounding's share.
template <class W>
W Log1p(W x)
{
    if (x != x) return x + x;
    if (x == Infinity<W>()) return x;
    if (x < -1) return (x - x) / (x - x);
    if (x == -1) return -Infinity<W>();
    const W u = 1 + x;
    if (u == 1) return x; // |x| below the type's precision
    return Log(u) + (x - (u - 1)) / u;
}

// ln Γ(x) for x > 0: raised by the recurrence to y >= 20, where Stirling's
// series to its ninth term is below 2^-80; the first term and the logarithms
// in two doubles.
template <class W>
W Log_gamma_positive(W x)
{
    if (x > static_cast<W>(1e300)) return x * (Log(x) - 1);
    Double_double y = To_dd(x);
    Double_double product = {1, 0};
    bool shifted = false;
    for (; y.hi < 20; shifted = true) {
        product = Mul(product, y);
        y = Add(y, {1, 0});
    }
    const Double_double ln_y = To_dd(Log(From_dd<W>(y)));
    Double_double s = Mul(Add(y, {-0.5, 0}), ln_y);
    s = Add(s, {-y.hi, -y.lo});
    s = Add(s, Half_ln_2pi);
    const Double_double inverse = Div({1, 0}, y);
    s = Add(s, Div({1, 0}, Mul(y, {12, 0})));
    const double v = inverse.hi;
    const double v2 = v * v;
    const double rest =
        v * v2 *
        (-1.0 / 360 +
         v2 * (1.0 / 1260 + v2 * (-1.0 / 1680 + v2 * (1.0 / 1188 + v2 * (-691.0 / 360360 + v2 * (1.0 / 156 + v2 * (-3617.0 / 122400 + v2 * (43867.0 / 244188))))))));
    s = Add(s, {rest, 0});
    if (shifted) {
        const Double_double ln_product = To_dd(Log(From_dd<W>(product)));
        s = Add(s, {-ln_product.hi, -ln_product.lo});
    }
    return From_dd<W>(s);
}

} // namespace extended_math
