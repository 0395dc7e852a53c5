#pragma once
// The single-case tests of one run: the z values, the chosen difference test,
// the two deficit tests with the 95% limits of their estimates, and the
// classification of the pattern.

#include "analysis.h"

namespace analysis {

struct Results {
    int df = 0;
    double zX = 0, zY = 0;
    // The difference test; D, V, L and U only under the unstandardized test.
    double t = 0, p2 = 0, P = 0, D = 0, V = 0, L = 0, U = 0;
    double tX = 0, pX = 0, PX = 0, LX = 0, UX = 0;
    double tY = 0, pY = 0, PY = 0, LY = 0, UY = 0;
    bool Strong_dissociation = false;
    bool Classical_dissociation = false;
    bool No_dissociation = false;
};

// Everything, in this order: z values, difference test, the discrepancy's
// limits (unstandardized test), deficit test on X, on Y, the limits of PX
// and PY, the criteria. test_choice 1 is the unstandardized difference test,
// anything else the revised standardized one. May throw when a confidence
// limit cannot be computed.
Results Compute_results(const Inputs& inputs, int test_choice);

// The revised standardized difference test's t (never negative).
double Revised_standardized_t(double zX, double zY, double r, int n);

} // namespace analysis
