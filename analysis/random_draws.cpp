// Uniform, normal and chi-square values on std::mt19937_64.
//   - Normal: the ziggurat method. The area under the density
//     exp(-x^2 / 2) is cut into 256 layers of equal area v: a base strip
//     (a rectangle up to r plus the tail beyond it) and 255 rectangles
//     stacked above it, their right ends x[i] found by the recurrence
//     x[i + 1] = sqrt(-2 ln(f(x[i]) + v / x[i])) from x[1] = r. One engine
//     output gives the layer (its low 8 bits), the sign and the position
//     (its top 53 bits); the point is taken as it is when it lies under the
//     next layer's right end, else it is tested against the density in the
//     wedge, or drawn from the tail by the exponential method.
//   - Gamma of shape a >= 1: with d = a - 1/3 and c = 1 / sqrt(9d), a normal
//     value z gives the candidate d (1 + c z)^3, accepted by a cheap squeeze
//     or by the exact log test; acceptance is above 95% for every shape.
//     For a < 1, Gamma(a + 1) U^(1/a).
// Every rejection loop accepts with a fixed probability well above zero, so
// it ends; a shape that is not a finite positive number, which would keep the
// gamma loop rejecting for ever, is refused before it starts.

#include "random_draws.h"

#include "portable_math.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace analysis {

std::uint64_t Stream_seed(std::uint64_t seed, Draw_stream stream)
{
    const auto number = static_cast<std::uint64_t>(stream);
    if (number == 0) return seed;
    std::uint64_t z = seed + number * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

constexpr int Layers = 256;
// The start of the tail and the layer area for 256 layers.
constexpr double Tail_start = 3.6541528853610088;
constexpr double Layer_area = 4.92867323399e-3;

double Density(double x) { return portable_math::Exp(-0.5 * x * x); }

// Worked out at run time with the C library's exp and log, once per process.
const Ziggurat_layers& Layer_table()
{
    static const Ziggurat_layers table = [] {
        // x[0] is the width of a rectangle as large as the base strip,
        // x[256] = 0.
        Ziggurat_layers t;
        t.x[0] = Layer_area / Density(Tail_start);
        t.x[1] = Tail_start;
        for (int i = 1; i < Layers - 1; ++i)
            t.x[i + 1] = std::sqrt(-2 * portable_math::Log(Density(t.x[i]) + Layer_area / t.x[i]));
        t.x[Layers] = 0;
        for (int i = 0; i <= Layers; ++i) t.f[i] = Density(t.x[i]);
        return t;
    }();
    return table;
}

} // namespace

Random_draws::Random_draws(std::uint64_t seed) : engine(seed), layers(&Layer_table()) {}

Random_draws::Random_draws(std::uint64_t seed, Draw_stream stream)
    : engine(Stream_seed(seed, stream)), layers(&Layer_table())
{
}

double Random_draws::Normal_beyond(int layer, double u, double x)
{
    for (;;) {
        if (layer == 0) {
            // Beyond r the density falls like exp(-r x): exponential
            // candidates, accepted with the ratio of the two.
            double tail, y;
            do {
                tail = -portable_math::Log(Uniform()) / Tail_start;
                y = -portable_math::Log(Uniform());
            } while (2 * y < tail * tail);
            return u < 0 ? -(Tail_start + tail) : Tail_start + tail;
        }
        const auto& t = *layers;
        if (t.f[layer + 1] + (t.f[layer] - t.f[layer + 1]) * Uniform() < Density(x)) return x;
        // Rejected in the wedge: a new point, as in Normal.
        const std::uint64_t bits = engine();
        layer = static_cast<int>(bits & 0xFF);
        u = 2 * Unit(bits) - 1;
        x = u * t.x[layer];
        if (std::fabs(x) < t.x[layer + 1]) return x;
    }
}

double Random_draws::Chi_square(double k) { return Chi_square_variate(k).Draw(*this); }

Chi_square_variate::Chi_square_variate(double k)
{
    if (!(k > 0) || !std::isfinite(k)) throw std::domain_error("chi-square degrees of freedom must be finite and positive");
    double shape = k / 2;
    if (shape < 1) {
        inverse_shape = 1 / shape;
        shape += 1;
    }
    d = shape - 1.0 / 3;
    c = 1 / std::sqrt(9 * d);
}

} // namespace analysis
