#pragma once
// Root search on (0, Infinite_bound] for a function that falls strictly from
// positive to negative values, with its slope for Newton steps (internal
// header). It serves searches whose answer must be good to a relative 1e-15
// however small it is: the chi-square quantile and the F noncentrality.
//
// The bracket grows from the start point by doubling while the function is
// positive, or shrinks by squaring (below 1) while it is negative, so that a
// root near 1e-1000 is reached in a dozen steps. Inside it, Newton steps are
// taken while they stay within the bracket and move less than half its width;
// otherwise the bracket is halved, at its geometric mean while its ends are
// more than a factor 4 apart, so that a wide bracket shrinks in the logarithm.
// The search ends when a step moves the point by less than 1e-15 of itself or
// the bracket is that narrow.

#include "distrib.h"
#include "iteration_cap.h"

#include <cmath>

namespace distrib {

// The falling function at one point. Where it cannot be formed (the logarithm
// of a tail that underflowed) only its sign is known: finite is false.
struct Search_point {
    Extended g;
    Extended slope;
    bool finite;
};

// Returns the root; 0 when it lies below the extended range. Raises
// EArgumentError(Quantile_not_bracketed) when the function is still positive
// at Infinite_bound.
template <typename Evaluate>
Extended Falling_root(const Evaluate& at, Extended start)
{
    constexpr Extended settled = 1e-15L;
    Extended low = 0; // the function is positive at low (as a limit at 0)
    Extended high = start; // and negative at high
    Extended t = start;
    Search_point here = at(t);
    if (here.g > 0) {
        do {
            low = t;
            t *= 2;
            if (t > Infinite_bound) Raise_if(true, Quantile_not_bracketed);
            here = at(t);
        } while (here.g > 0);
        high = t;
    } else {
        while (here.g < 0) {
            high = t;
            t = t < 1 ? t * t : t / 2;
            if (t == 0) return 0;
            here = at(t);
        }
        low = t;
    }

    Iteration_cap cap(2000);
    for (;;) {
        if (here.g == 0) return t;
        if (here.g > 0) low = t;
        else high = t;
        const Extended width = high - low;
        Extended next = low > 0 && high > 4 * low ? std::sqrt(low * high) : (low + high) / 2;
        if (here.finite && here.slope < 0) {
            const Extended newton = t - here.g / here.slope;
            if (std::fabs(newton - t) < width / 2 && newton > low && newton < high) next = newton;
        }
        if (std::fabs(next - t) <= settled * next || width <= settled * high) return next;
        t = next;
        here = at(t);
        cap.Step();
    }
}

} // namespace distrib
