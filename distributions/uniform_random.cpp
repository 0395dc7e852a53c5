// Uniform random numbers: L'Ecuyer's combined multiplicative congruential
// generator (moduli 2147483563 and 2147483399), each component stepped with
// Schrage's method so that 32-bit arithmetic never overflows; no shuffle table.
// Period about 2.3e18. The state is seeded once at start-up from the clock by
// the static initialiser at the end of this file, which is linked whenever the
// generator is.

#include "distrib.h"

#include <chrono>
#include <cmath>
#include <random>

namespace distrib {

std::int32_t Seed_1 = 1;
std::int32_t Seed_2 = 1;

Extended Uniform_random()
{
    // Division truncates toward zero, as the generator requires.
    std::int32_t k = Seed_1 / 53668;
    Seed_1 = 40014 * (Seed_1 - k * 53668) - k * 12211;
    if (Seed_1 < 0) Seed_1 += 2147483563;

    k = Seed_2 / 52774;
    Seed_2 = 40692 * (Seed_2 - k * 52774) - k * 3791;
    if (Seed_2 < 0) Seed_2 += 2147483399;

    std::int32_t z = Seed_1 - Seed_2;
    if (z < 1) z += 2147483562;
    // Slightly below 1/2147483562, so the result stays inside (0, 1).
    return static_cast<Extended>(z) * 4.656613e-10_ext;
}

namespace {

// One more than the nearest integer to r * (2^31 - 1), added in 32-bit
// two's-complement arithmetic (so r very close to 1 wraps to -2^31).
std::int32_t Seed_from_draw(double r)
{
    const auto nearest = static_cast<std::uint32_t>(std::llround(r * 2147483647.0));
    return static_cast<std::int32_t>(nearest + 1u);
}

} // namespace

void Seed_from_clock()
{
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const auto milliseconds_today = duration_cast<milliseconds>(now).count() % (24LL * 60 * 60 * 1000);
    std::mt19937 clock_generator(static_cast<std::uint32_t>(milliseconds_today));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double r = unit(clock_generator);
    const double s = unit(clock_generator);
    Seed_1 = Seed_from_draw(r);
    Seed_2 = Seed_from_draw(s);
}

namespace {
const bool seeded_at_start_up = (Seed_from_clock(), true);
}

} // namespace distrib
