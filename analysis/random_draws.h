#pragma once
// Seeded random draws for the Monte Carlo methods: uniform, standard normal
// and chi-square values made by our own code from the raw 64-bit output of
// std::mt19937_64. The engine's output is fixed by the C++ standard; the
// library's distribution classes are not, so they are not used. The same seed
// gives the same stream to the last bit on every machine and in the browser
// page: the exponentials, logarithms and powers are the program's own, and
// square roots are correctly rounded everywhere.

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "analysis_types.h"
#include "portable_math.h"

namespace analysis {

// The independent streams of one seed, one per test, so that the Monte Carlo
// errors of the tests of one run are independent of each other.
enum class Draw_stream : std::uint64_t { deficit_x = 0, deficit_y = 1, difference = 2 };

// The engine seed of a stream: the seed itself for the first stream; for
// the others the seed and the stream's number mixed by the 64-bit finaliser
// of the splitmix generator, so that neighbouring seeds and streams start
// the engine far apart.
std::uint64_t Stream_seed(std::uint64_t seed, Draw_stream stream);

// The 256 layers of the ziggurat (see the source): right ends x[0..256] and
// densities f[i] = exp(-x[i]^2 / 2).
struct Ziggurat_layers {
    std::array<double, 257> x{}, f{};
};

class Random_draws {
public:
    explicit Random_draws(std::uint64_t seed);
    Random_draws(std::uint64_t seed, Draw_stream stream);

    // Uniform on the open interval (0, 1): the top 53 bits of one engine
    // output, centred in their cell, so neither 0 nor 1 ever comes out.
    double Uniform() { return Unit(engine()); }
    // Standard normal by the ziggurat method: most values cost one engine
    // output and a table lookup, done here; the rest (a wedge or the tail,
    // about one value in a hundred) in Normal_beyond; see the source.
    double Normal()
    {
        const std::uint64_t bits = engine();
        const int layer = static_cast<int>(bits & 0xFF);
        // Symmetric in (-1, 1), from the top 53 bits as in Uniform.
        const double u = 2 * Unit(bits) - 1;
        const double x = u * layers->x[layer];
        if (std::fabs(x) < layers->x[layer + 1]) return x;
        return Normal_beyond(layer, u, x);
    }
    // Chi-square with k > 0 degrees of freedom; see Chi_square_variate.
    double Chi_square(double k);

private:
    // The top 53 bits, as a whole number below 2^53 converted exactly.
    static double Unit(std::uint64_t bits)
    {
        return (static_cast<double>(static_cast<std::int64_t>(bits >> 11)) + 0.5) * 0x1p-53;
    }
    double Normal_beyond(int layer, double u, double x);

    std::mt19937_64 engine;
    const Ziggurat_layers* layers;
};

// Chi-square draws with k > 0 degrees of freedom, the constants of the
// method worked out once for many draws: twice a gamma value of shape k / 2,
// by the squeeze-and-reject method on a cubed normal value, which takes
// constant time for any k (up to 2^31 and beyond). For shape below one the
// gamma value of shape + 1 is scaled by U^(1 / shape).
class Chi_square_variate {
public:
    explicit Chi_square_variate(double k);
    double Draw(Random_draws& random) const
    {
        double gamma;
        for (;;) {
            double z = random.Normal();
            double t = 1 + c * z;
            if (t <= 0) continue;
            double v = t * t * t;
            double u = random.Uniform();
            double z2 = z * z;
            if (u < 1 - 0.0331 * z2 * z2 || portable_math::Log(u) < 0.5 * z2 + d * (1 - v + portable_math::Log(v))) {
                gamma = d * v;
                break;
            }
        }
        if (inverse_shape != 0) gamma *= portable_math::Pow(random.Uniform(), inverse_shape);
        return 2 * gamma;
    }

private:
    double d = 0;
    double c = 0;
    // 1 / shape for a shape below one, else 0.
    double inverse_shape = 0;
};

} // namespace analysis
