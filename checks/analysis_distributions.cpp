// The two distribution functions the analysis calls directly.
//
// Student_t_cdf: the closed-form series for whole degrees of freedom
// (the classical finite sums for odd and even df): with theta = atan(x / sqrt(df)),
// A = sin(theta) * sum of cos^(2k) products, plus theta for odd df, times 2/pi.
// 2/pi is the nine-digit 0.636619772, so odd df agree with the exact
// function only to about 4e-10; even df are exact to rounding. The series
// has about df/2 terms, so the cost grows linearly with df.
//
// Normal_cdf: 0.5 plus the integral of the density from 0 to x by Simpson's
// rule built from the trapezoid stages (each stage halves the step and
// adds the new midpoints; Simpson = (4 T_2k - T_k) / 3), relative tolerance 1e-6, at most 20 stages. The density uses the
// eight-digit 0.39894228 for 1/sqrt(2 pi). Far tails settle late: for |x|
// in the tens of thousands only the last stages resolve the peak at 0.
// At x = 0 every estimate is 0 and the relative test never holds, so the
// routine warns "Too many steps" and gives 0.5.
//
// The desktop's report prints its p values and percentages rounded from
// these, and an exact function could move a rounded figure that lies within
// their error of a rounding boundary: they stay as they are for the report.
// The tables of the command line and the page, which print every digit, take
// the same quantities from exact routes (the t tail computed directly, the
// normal distribution function through erfc).

#include <algorithm>
#include <cmath>

#include "Raruzid_Izivid_Oravuv.h"
#include "host.h"
#include "portable_math.h"

namespace Raruzid_Izivid_Oravuv {

thread_local int Trapezoid_count = 0;

namespace {
// The running trapezoid estimate, refined stage by stage.
thread_local double trapezoid_estimate = -1e30;
constexpr int Max_stages = 20;
constexpr double Relative_tolerance = 1e-6;
} // namespace

double Student_t_cdf(int df, double x)
{
    const portable_math::Angle angle = portable_math::Angle_of_slope(x / std::sqrt(static_cast<double>(df)));
    const double theta = angle.theta;
    const double s = angle.sin;
    const double c = angle.cos;
    double a = 0;
    // At x = 0 the sum is multiplied by sin 0 = 0, and once a term has
    // underflowed to 0 all later ones are 0: skipping that work changes no
    // digit but keeps huge samples cheap.
    if (df > 1 && s != 0) {
        bool odd = df % 2 != 0;
        double term = odd ? c : 1;
        long long i = odd ? 3 : 2;
        double sum = term;
        while (i < df && term != 0) {
            term = term * c * c * static_cast<double>(i - 1) / static_cast<double>(i);
            sum = sum + term;
            i += 2;
        }
        a = s * sum;
    }
    if (df % 2 != 0) a = (a + theta) * 0.636619772;
    // Far in a tail rounding can carry A an ulp past -1 or +1; a probability
    // of -1e-16 would turn into a p value printed as "-0.00000".
    return std::clamp((1 + a) * 0.5, 0.0, 1.0);
}

double Normal_density(double x) { return 0.39894228 * portable_math::Exp(-0.5 * x * x); }

double Trapezoid_stage(int k, double a, double b)
{
    if (k <= 1) {
        trapezoid_estimate = 0.5 * (b - a) * (Normal_density(a) + Normal_density(b));
        Trapezoid_count = 1;
        return trapezoid_estimate;
    }
    int m = Trapezoid_count;
    double h = (b - a) / m;
    double u = a + 0.5 * h;
    double sum = 0;
    for (int i = 0; i < m; ++i) {
        sum = sum + Normal_density(u);
        u = u + h;
    }
    trapezoid_estimate = 0.5 * (trapezoid_estimate + (b - a) * sum / m);
    Trapezoid_count = 2 * m;
    return trapezoid_estimate;
}

double Simpson_integral(double a, double b)
{
    double previous = -1e30;
    double current = 1;
    double trapezoid = -1e30;
    int j = 1;
    while (j <= Max_stages && std::fabs(current - previous) >= Relative_tolerance * std::fabs(previous)) {
        previous = current;
        double older = trapezoid;
        trapezoid = Trapezoid_stage(j, a, b);
        current = (4 * trapezoid - older) / 3;
        ++j;
    }
    if (j > Max_stages) platform::Current_host().Warning("Too many steps");
    return current;
}

double Normal_cdf(double x) { return 0.5 + Simpson_integral(0, x); }

} // namespace Raruzid_Izivid_Oravuv
