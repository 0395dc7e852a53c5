// Prints every figure of a set of analyses, the Bayesian tests included, as
// exact hexadecimal floating-point values. Built twice from the same
// sources, once as the program is built and once for the build machine's
// own instruction set (fused multiply-add and wider vectors): the two
// outputs must agree to the last bit, or the figures would depend on the
// machine and the compiler flags a packager chooses.

#include <cstdio>
#include <exception>

#include "analysis_types.h"
#include "extras.h"
#include "single_case_tests.h"

namespace {

struct Case {
    double mX, sX, mY, sY, r;
    int n;
    double x, y;
};

const Case Cases[] = {
    {100, 15, 100, 15, 0.5, 20, 60, 100}, {100, 15, 100, 15, 0.5, 10, 95, 97},  {50, 10, 30, 5, 0.9, 50, 35, 32},
    {0, 1, 0, 2, -0.6, 5, 1.5, -1},       {10.3, 2.7, 41.9, 8.1, 0.37, 33, 4.4, 44.2},
    {100, 15, 100, 15, 0.2, 1000, 131.7, 58.9}, {100, 15, 90, 12, 0.5, 20, 90, 81},
};

void Print(const char* name, double value) { std::printf(" %s=%a", name, value); }
void Print(const char* name, long double value) { std::printf(" %s=%La", name, value); }

void Print_deficit(const analysis::Deficit_result& d)
{
    Print("t", d.t);
    Print("p", d.p);
    Print("pct", d.estimate);
    Print("lo", d.limits.lower);
    Print("hi", d.limits.upper);
    Print("delta_lo", d.noncentrality.lower);
    Print("delta_hi", d.noncentrality.upper);
}

void Print_extras(const analysis::Extras& e)
{
    for (const auto* z : {&e.zcc_x, &e.zcc_y}) {
        Print("zcc", z->value);
        Print("zcc_lo", z->lower);
        Print("zcc_hi", z->upper);
    }
    for (const auto* d : {&e.deficit_x, &e.deficit_y}) {
        Print("btd_p", d->p);
        Print("btd_pct", d->pct.value);
        Print("btd_pct_lo", d->pct.lower);
        Print("btd_pct_hi", d->pct.upper);
        Print("btd_zcc_lo", d->zcc_lo);
        Print("btd_zcc_hi", d->zcc_hi);
    }
    const auto& d = e.difference;
    Print("bsdt_p", d.p);
    Print("bsdt_pct", d.pct.value);
    Print("bsdt_pct_lo", d.pct.lower);
    Print("bsdt_pct_hi", d.pct.upper);
    Print("zdcc", d.zdcc.value);
    Print("zdcc_lo", d.zdcc.lower);
    Print("zdcc_hi", d.zdcc.upper);
    std::printf(" draws=%d tries=%lld", d.draws, d.tries);
}

} // namespace

int main()
{
    int line = 0;
    for (const Case& c : Cases) {
        const analysis::Inputs inputs{{c.mX, c.sX, c.mY, c.sY, c.r, static_cast<double>(c.n), c.n}, {c.x, c.y}};
        for (auto test : {analysis::Difference_test::unstandardized, analysis::Difference_test::revised_standardized}) {
            for (auto prior : {analysis::Prior::standard, analysis::Prior::calibrated}) {
                std::printf("%d:", ++line);
                try {
                    const auto result = analysis::Compute_results(inputs, test);
                    Print("zX", result.zX);
                    Print("zY", result.zY);
                    Print("t", result.difference.t);
                    Print("p", result.difference.p_two_tailed);
                    Print("pct", result.difference.estimate);
                    if (result.difference.limits) {
                        Print("lo", result.difference.limits->lower);
                        Print("hi", result.difference.limits->upper);
                    }
                    Print_deficit(result.deficit_x);
                    Print_deficit(result.deficit_y);
                    Print_extras(analysis::Compute_extras(result, {5000, 20261217, prior}));
                } catch (const std::exception& e) {
                    std::printf(" error=%s", e.what());
                }
                std::printf("\n");
            }
        }
    }
    return 0;
}
