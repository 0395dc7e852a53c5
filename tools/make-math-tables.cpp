// Writes the tables of the portable mathematical functions from quad
// precision: values as the double nearest them plus the double nearest the
// rest, and the polynomials of e^(x^2) erfc(x) on pieces of erfc's range,
// within 2^-56 of the function relative to it, their constant terms in two
// doubles. Run by hand when a table changes (they never should):
//   g++ -O2 -fext-numeric-literals -o /tmp/make-math-tables tools/make-math-tables.cpp -lquadmath
//   /tmp/make-math-tables > checks/math_tables.inc
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <quadmath.h>

namespace {

void Print_pair(__float128 x)
{
    const double hi = static_cast<double>(x);
    const double lo = static_cast<double>(x - hi);
    std::printf("{%a, %a}", hi, lo);
}

// A table of pairs: name[count] = {value(0), value(1), ...}.
template <class Value>
void Print_table(const char* name, int count, Value value)
{
    std::printf("constexpr Double_double %s[%d] = {\n", name, count);
    for (int i = 0; i < count; ++i) {
        std::printf("    ");
        Print_pair(value(i));
        std::printf(",\n");
    }
    std::printf("};\n");
}

// sin and cos at i/256 for i = 0..410, atan at i/256 for i = 0..256, pi/2.
void Trig()
{
    std::printf("constexpr Double_double Sin_cos_table[411][2] = {\n");
    for (int i = 0; i < 411; ++i) {
        const __float128 x = static_cast<__float128>(i) / 256;
        std::printf("    {");
        Print_pair(sinq(x));
        std::printf(", ");
        Print_pair(cosq(x));
        std::printf("},\n");
    }
    std::printf("};\n");
    Print_table("Atan_table", 257, [](int i) { return atanq(static_cast<__float128>(i) / 256); });
    std::printf("constexpr Double_double Half_pi = ");
    Print_pair(M_PI_2q);
    std::printf(";\n");
}

// exp(j/256) for j = -90..90, log(j/128) for j = 96..192, ln 2 in three
// doubles, ln(2 pi)/2.
void Exp_log()
{
    Print_table("Exp_table", 181, [](int i) { return expq(static_cast<__float128>(i - 90) / 256); });
    Print_table("Log_table", 97, [](int i) { return logq(static_cast<__float128>(i + 96) / 128); });
    const double l1 = static_cast<double>(M_LN2q);
    const double l2 = static_cast<double>(M_LN2q - l1);
    const double l3 = static_cast<double>(M_LN2q - l1 - l2);
    std::printf("constexpr double Ln2_parts[3] = {%a, %a, %a};\n", l1, l2, l3);
    // ln 2 as a double of 42 bits, whose product with an exponent is exact, plus the rest.
    const double short_hi = static_cast<double>(truncq(M_LN2q * 0x1p42Q) / 0x1p42Q);
    std::printf("constexpr double Ln2_short[2] = {%a, %a};\n", short_hi, static_cast<double>(M_LN2q - short_hi));
    std::printf("constexpr Double_double Half_ln_2pi = ");
    Print_pair(logq(2 * M_PIq) / 2);
    std::printf(";\n");
}

// 2^(j/128) for j = 0..127, and ln 2 / 128 as a double of 35 bits (so that
// its product with a whole number below 2^18 is exact) plus the rest.
void Exp2()
{
    const __float128 step = M_LN2q / 128;
    const double step_hi = static_cast<double>(truncq(step * 0x1p41Q) / 0x1p41Q);
    std::printf("constexpr double Ln2_by_128[2] = {%a, %a};\n", step_hi, static_cast<double>(step - step_hi));
    Print_table("Exp2_table", 128, [](int j) { return exp2q(static_cast<__float128>(j) / 128); });
}

// e^(x^2) erfc(x); from x = 10 on by its asymptotic series (the terms fall
// below 2^-130 long before they grow again), as the quad library's erfc
// loses bits far out.
__float128 Scaled_erfc(__float128 x)
{
    if (x < 10) return expq(x * x) * erfcq(x);
    __float128 sum = 1;
    __float128 term = 1;
    for (int n = 1; fabsq(term) > 0x1p-130Q; ++n) {
        term *= -(2 * n - 1) / (2 * x * x);
        sum += term;
    }
    return sum / (x * sqrtq(M_PIq));
}

// The coefficients of sum c_k t^k, t = x - centre, fitted by interpolation
// at the Chebyshev points of [low, high] (solved in quad precision).
std::vector<__float128> Fit(double low, double high, int degree)
{
    const int m = degree + 1;
    // The centre as the program has it, a double.
    const __float128 centre = (low + high) / 2;
    const __float128 half = (static_cast<__float128>(high) - low) / 2;
    std::vector<std::vector<__float128>> a(m, std::vector<__float128>(m + 1));
    for (int i = 0; i < m; ++i) {
        const __float128 t = half * cosq(M_PIq * (i + 0.5Q) / m);
        __float128 power = 1;
        for (int k = 0; k < m; ++k, power *= t) a[i][k] = power;
        a[i][m] = Scaled_erfc(centre + t);
    }
    for (int c = 0; c < m; ++c) {
        int pivot = c;
        for (int r = c + 1; r < m; ++r)
            if (fabsq(a[r][c]) > fabsq(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        for (int r = 0; r < m; ++r) {
            if (r == c) continue;
            const __float128 f = a[r][c] / a[c][c];
            for (int k = c; k <= m; ++k) a[r][k] -= f * a[c][k];
        }
    }
    std::vector<__float128> coefficients(m);
    for (int k = 0; k < m; ++k) coefficients[k] = a[k][m] / a[k][k];
    return coefficients;
}

// The largest error of the polynomial with its coefficients in doubles,
// relative to the function (evaluated exactly: the double evaluation adds
// its own rounding).
double Worst_error(double low, double high, __float128 c0, const std::vector<double>& c)
{
    const double centre = (low + high) / 2;
    double worst = 0;
    for (int i = 0; i <= 4000; ++i) {
        const double x = low + (high - low) * i / 4000;
        const __float128 t = static_cast<__float128>(x) - centre;
        __float128 g = c.back();
        for (int k = static_cast<int>(c.size()) - 2; k >= 1; --k) g = g * t + c[k];
        g = g * t + c0;
        const __float128 exact = Scaled_erfc(x);
        worst = std::fmax(worst, static_cast<double>(fabsq((g - exact) / exact)));
    }
    return worst;
}

// erf x = x (2/sqrt(pi) + sum c_k x^(2k)), c_k = 2/sqrt(pi) (-1)^k / (k! (2k + 1))
// for k = 1..13 (the first term, held apart in two doubles, below).
void Erf_series()
{
    std::printf("constexpr double Erf_series_rest[13] = {");
    __float128 factorial = 1;
    for (int k = 1; k < 14; ++k) {
        factorial *= k;
        const __float128 c = 2 / sqrtq(M_PIq) * (k % 2 ? -1 : 1) / (factorial * (2 * k + 1));
        std::printf("%s%a", k > 1 ? ", " : "", static_cast<double>(c));
    }
    std::printf("};\n");
    std::printf("constexpr Double_double Two_over_root_pi = ");
    Print_pair(2 / sqrtq(M_PIq));
    std::printf(";\n");
}

// Pieces of [0.5, 27.3], each as wide as a polynomial of degree 8 (the
// constant term and eight more) fits within 2^-56, greedily from the left;
// every end but the last a multiple of 1/32, so that a table finds the piece.
void Erfc()
{
    constexpr int Degree = 8;
    constexpr double Start = 0.5;
    constexpr double Stop = 27.3;
    struct Piece {
        double end;
        std::vector<double> c; // c0 high, c0 low, c1 .. c8
    };
    std::vector<Piece> pieces;
    for (double low = Start; low < Stop;) {
        bool found = false;
        for (double width = 8; width >= 1.0 / 32 && !found; width /= 2) {
            const double high = std::fmin(Stop, low + width);
            const std::vector<__float128> fitted = Fit(low, high, Degree);
            std::vector<double> c;
            for (const __float128 f : fitted) c.push_back(static_cast<double>(f));
            const double c0_lo = static_cast<double>(fitted[0] - c[0]);
            if (Worst_error(low, high, static_cast<__float128>(c[0]) + c0_lo, c) > 0x1p-56) continue;
            c.insert(c.begin() + 1, c0_lo);
            pieces.push_back({high, c});
            low = high;
            found = true;
        }
        if (!found) {
            std::fprintf(stderr, "no piece from %g fits\n", low);
            std::exit(1);
        }
    }
    std::printf("constexpr int Erfc_degree = %d;\n", Degree);
    std::printf("struct Erfc_piece {\n"
                "    double end; // the piece runs from the previous one's end (0.5 for the first) to here\n"
                "    double centre;\n"
                "    double c[Erfc_degree + 2]; // the constant term in two doubles, then the coefficients of t, t^2, ...\n"
                "};\n");
    std::printf("constexpr int Erfc_intervals = %zu;\n", pieces.size());
    std::printf("constexpr Erfc_piece Erfc_pieces[Erfc_intervals] = {\n");
    double low = Start;
    for (const Piece& p : pieces) {
        std::printf("    {%a, %a, {", p.end, (low + p.end) / 2);
        for (std::size_t k = 0; k < p.c.size(); ++k) std::printf("%s%a", k ? ", " : "", p.c[k]);
        std::printf("}},\n");
        low = p.end;
    }
    std::printf("};\n");
    // The piece holding [k/32, (k + 1)/32).
    const int steps = static_cast<int>(Stop * 32) + 1;
    std::printf("constexpr unsigned char Erfc_piece_by_step[%d] = {", steps);
    for (int k = 0, piece = 0; k < steps; ++k) {
        while (piece < static_cast<int>(pieces.size()) - 1 && k / 32.0 >= pieces[piece].end) ++piece;
        std::printf("%s%d", k ? ", " : "", piece);
    }
    std::printf("};\n");
}

} // namespace

int main()
{
    std::printf("// Generated by tools/make-math-tables.cpp; do not edit.\n");
    Trig();
    Exp_log();
    Exp2();
    Erf_series();
    Erfc();
}
