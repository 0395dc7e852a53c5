#pragma once
// Safety net for the convergence loops of the distribution module (internal
// header). The cap lies far beyond the step counts the algorithms need for any
// valid argument; reaching it means the loop cannot settle (for example on a
// distribution function that never reaches the probability sought), and it
// ends the computation with EArgumentError(Iteration_limit_reached).

#include "distrib.h"

#include <cstdint>

namespace distrib {

class Iteration_cap {
public:
    explicit Iteration_cap(std::int64_t limit = 10'000'000) : left_(limit) {}
    void Step()
    {
        if (--left_ < 0) Raise_if(true, Iteration_limit_reached);
    }

private:
    std::int64_t left_;
};

} // namespace distrib
