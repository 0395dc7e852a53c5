// Confidence limits on the abnormality of a score: the limits on the
// noncentrality delta of the noncentral t distribution at which the observed
// score, scaled by sqrt(n), is its 97.5th and 2.5th percentile, each turned
// into a percentage by the normal distribution function.
//
// The limit is defined by a bracketing search: bracket [-1, 1] grown by
// doubling, then bisection down to a width below 1e-6, giving the last
// midpoint. Its steps ask on which side of delta the root lies, and since
// the q-quantile rises with delta, it lies below v exactly when Cdf(v) > q:
// one value of the distribution function decides a step.
//
// Every bracket that search can reach halves down to a cell of width 2^-19
// on the multiples of 2^-19, and the result is the midpoint of that cell. The
// cell is found here in a few evaluations: a start at a closed-form estimate
// of delta, then secant steps on the probit of Cdf(v), which is nearly linear
// in delta, every trial point kept on that grid, with halving as the
// fall-back. The search of the definition is then replayed step by step: a
// step whose point lies outside the cell (beyond a margin where rounding in
// Cdf could blur the side) is decided by the side already known, any other by
// evaluating Cdf there. So the result is the same number as that search
// gives, and the same inputs leave the range of delta.
//
// Cdf costs about 5.7 |delta| series terms, some milliseconds near the end of
// the range (|delta| = 32768), where its rounding also blurs the side of
// points thousands of cells from the root. Limits beyond 6.5 standard
// deviates, whose percentages print the same wherever they lie, are therefore
// searched only up to |delta| = 8192.

#include "confidence_limits.h"

#include <cmath>
#include <limits>
#include <math.h>
#include <vector>

#include "Raruzid_Izivid_Oravuv.h"
#include "bounded_cache.h"
#include "distrib.h"

namespace analysis {

using namespace distrib::literals;

namespace {

constexpr Extended Bisection_width = 1e-6L;
// The series of the noncentral t hold for delta^2 / 2 up to 2^31 - 1, that is
// |delta| below 65536. The bracket ends are powers of two, so the search
// stops before it would ask for +-65536.
constexpr Extended Largest_bracket_end = 32768.0L;
// Once the bracket reaches this size, the side of +-Largest_bracket_end
// tells whether the root lies within the range at all.
constexpr Extended Range_check_end = 1024.0L;
// The width of the bracket before the last bisection step: the first power of
// two below 1e-6 is 2^-20, and the step before it halves 2^-19.
constexpr Extended Cell = 0x1p-19L;

// An upper bound on the error of Cdf, rounding and series truncation
// together; the documented error is about 1e-10 at most.
constexpr Extended Cdf_error = 1e-9L;

constexpr Extended Infinity = std::numeric_limits<Extended>::infinity();

// Per thread, the limits of this many distinct inputs (about 50 bytes each).
constexpr std::size_t Kept_limits = 1 << 16;

// Beyond this many standard deviates the percentage prints as 0 or 100.
constexpr double Settled_tail = 6.5;


Extended Doubled(Extended end)
{
    if (std::fabs(end) >= Largest_bracket_end) throw ESearch_range_error();
    return 2 * end;
}

Extended Normal_density(Extended x) { return std::exp(-x * x / 2) / std::sqrt(2 * 3.14159265358979323846_ext); }

// The standard normal quantile by a rational approximation, relative error
// about 1e-9: enough to steer the search, which decides on Cdf itself.
// +-infinity at p = 0 and p = 1.
Extended Normal_quantile(Extended p)
{
    if (!(p > 0)) return -Infinity;
    if (!(p < 1)) return Infinity;
    static constexpr Extended a[] = {-3.969683028665376e+01L, 2.209460984245205e+02L, -2.759285104469687e+02L,
                                        1.383577518672690e+02L,  -3.066479806614716e+01L, 2.506628277459239e+00L};
    static constexpr Extended b[] = {-5.447609879822406e+01L, 1.615858368580409e+02L, -1.556989798598866e+02L,
                                        6.680131188771972e+01L, -1.328068155288572e+01L};
    static constexpr Extended c[] = {-7.784894002430293e-03L, -3.223964580411365e-01L, -2.400758277161838e+00L,
                                        -2.549732539343734e+00L, 4.374664141464968e+00L,  2.938163982698783e+00L};
    static constexpr Extended d[] = {7.784695709041462e-03L, 3.224671290700398e-01L, 2.445134137142996e+00L,
                                        3.754408661907416e+00L};
    constexpr Extended tail = 0.02425L;
    auto outer = [&](Extended u) {
        return (((((c[0] * u + c[1]) * u + c[2]) * u + c[3]) * u + c[4]) * u + c[5]) /
               ((((d[0] * u + d[1]) * u + d[2]) * u + d[3]) * u + 1);
    };
    if (p < tail) return outer(std::sqrt(-2 * std::log(p)));
    if (p > 1 - tail) return -outer(std::sqrt(-2 * std::log1p(-p)));
    const Extended u = p - 0.5_ext;
    const Extended r = u * u;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * u /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

Extended On_grid(Extended delta) { return std::nearbyint(delta / Cell) * Cell; }
Extended Grid_above(Extended delta) { return std::floor(delta / Cell) * Cell + Cell; }
Extended Grid_below(Extended delta) { return std::ceil(delta / Cell) * Cell - Cell; }

// The search for the delta at which Cdf(v; df, delta) = q, and the sides of
// the root it has learnt: every point below `above` has the root above it,
// every point beyond `below` has it below, each up to `margin`.
class Noncentrality_search {
public:
    Noncentrality_search(Extended df, Extended v, Extended q);

    // The delta the bracketing search of the definition returns.
    Extended Result();

    // +1 when the root lies above delta (Cdf(v) > q there), -1 when it lies
    // below (Cdf(v) < q), 0 when it is delta itself.
    int Side(Extended delta);

    // Whether the estimate of the root lies between 0 and end.
    bool Estimate_within(Extended end) const { return estimate_ * end >= 0 && std::fabs(estimate_) < std::fabs(end); }

private:
    struct Point {
        Extended delta;
        Extended cdf;
    };

    const Point& Evaluated(Extended delta);
    int Side_of(const Point& point) const { return point.cdf > q_ ? 1 : point.cdf < q_ ? -1 : 0; }
    Extended Probit_gap(const Point& point) const { return Normal_quantile(point.cdf) - probit_q_; }
    Extended Blur() const;
    void Find_cell();

    Extended df_, v_, q_;
    Extended probit_q_;
    distrib::tNon_central_t_distribution dist_;
    std::vector<Point> points_;
    // The closed-form estimate of the root and the scale of Cdf(v) in delta:
    // near the root, Cdf(v) is about Normal_cdf((root - delta) / scale + probit(q)).
    Extended estimate_ = 0;
    Extended scale_ = 1;
    Extended above_ = -Infinity; // evaluated, root above it
    Extended below_ = Infinity;  // evaluated, root at or below it
    Extended margin_ = Infinity;
};

Noncentrality_search::Noncentrality_search(Extended df, Extended v, Extended q)
    : df_(df), v_(v), q_(q), probit_q_(Normal_quantile(q)), dist_(df, 1.0_ext)
{
    // T = (Z + delta) / S with S = sqrt(chi-square / df), so Cdf(v) = q where
    // delta is the (1 - q)-quantile of v S - Z. The normal quantile is shared
    // between the two terms by their standard deviations, and S's part of it
    // taken through the cube-root normal approximation of the chi-square
    // distribution, which keeps its skew: for small df and large |v| the root
    // is nearly v times a quantile of S.
    // The reentrant log-gamma, since patients are computed on several threads.
    int sign = 0;
    const Extended ln_ratio =
        distrib::Reentrant_log_gamma((df + 1) / 2, &sign) - distrib::Reentrant_log_gamma(df / 2, &sign);
    const Extended mean_s = std::sqrt(2 / df) * std::exp(ln_ratio);
    const Extended sd_s = std::sqrt(std::fmax(1 - mean_s * mean_s, 0.0_ext));
    scale_ = std::sqrt(1 + v * v * sd_s * sd_s);
    const Extended z_s = -probit_q_ * std::fabs(v) * sd_s / scale_ * (v < 0 ? -1 : 1);
    const Extended c = 2 / (9 * df);
    const Extended cube_root = std::fmax(1 - c + z_s * std::sqrt(c), 0.05_ext);
    estimate_ = v * cube_root * std::sqrt(cube_root) - probit_q_ / scale_;
}

const Noncentrality_search::Point& Noncentrality_search::Evaluated(Extended delta)
{
    for (const Point& p : points_)
        if (p.delta == delta) return p;
    dist_.Set_parameters(df_, delta, 0);
    points_.push_back({delta, dist_.Cdf(v_)});
    const Point& p = points_.back();
    if (Side_of(p) > 0 && delta > above_) above_ = delta;
    if (Side_of(p) <= 0 && delta < below_) below_ = delta;
    return p;
}

int Noncentrality_search::Side(Extended delta)
{
    if (delta < above_ - margin_) return 1;
    if (delta > below_ + margin_) return -1;
    return Side_of(Evaluated(delta));
}

// How far from the root the side of a point may come out wrong: where Cdf(v)
// changes less across that distance than its error. The slope is taken from
// the point nearest the root whose value stands clear of the error, halved
// for the curvature in between; before there is one, a quarter of the slope
// of the estimate.
Extended Noncentrality_search::Blur() const
{
    const Extended root = std::isfinite(above_ + below_) ? (above_ + below_) / 2 : std::isfinite(above_) ? above_ : below_;
    Extended slope = Normal_density(probit_q_) / scale_ / 4;
    Extended nearest = Infinity;
    for (const Point& p : points_) {
        const Extended distance = std::fabs(p.delta - root);
        if (std::fabs(p.cdf - q_) > 100 * Cdf_error && distance > 0 && distance < nearest) {
            nearest = distance;
            slope = std::fabs(p.cdf - q_) / distance / 2;
        }
    }
    const Extended blur = Cdf_error / slope;
    return std::isfinite(blur) && blur > 0 ? blur : Infinity;
}

// Narrows the known sides to a cell of the grid around the root (or to the
// blur, where that is wider), or to the end of the range when the root lies
// beyond it.
void Noncentrality_search::Find_cell()
{
    // The points from outside (the cut-off, the range end) lie off the grid.
    auto inside = [&](Extended delta) { return std::fmax(Grid_above(above_), std::fmin(Grid_below(below_), delta)); };
    Extended trial = inside(On_grid(std::fmax(-Largest_bracket_end, std::fmin(Largest_bracket_end, estimate_))));
    if (std::isnan(trial)) trial = inside(0);
    Extended open_move = scale_ / 2; // the last move while the root lay on one side only
    int open_steps = 0;
    int same_side_steps = 0;
    for (;;) {
        const Point& last = Evaluated(trial);
        if (above_ >= Largest_bracket_end || below_ <= -Largest_bracket_end) return;
        if (std::isfinite(above_ + below_) && (Grid_above(above_) > Grid_below(below_) || below_ - above_ <= Blur()))
            return;

        // A secant step on the probit of Cdf(v) through the last two points
        // where it is finite (Cdf(v) is 0 or 1 far from the root), or from
        // the estimated slope while there is only one.
        const Point* secant[2] = {nullptr, nullptr};
        for (auto p = points_.rbegin(); p != points_.rend() && !secant[1]; ++p)
            if (std::isfinite(Probit_gap(*p))) (secant[0] ? secant[1] : secant[0]) = &*p;
        Extended next = std::numeric_limits<Extended>::quiet_NaN();
        if (secant[1]) {
            const Extended gap = Probit_gap(*secant[0]), previous_gap = Probit_gap(*secant[1]);
            next = secant[0]->delta - gap * (secant[0]->delta - secant[1]->delta) / (gap - previous_gap);
        } else if (secant[0]) {
            next = secant[0]->delta + Probit_gap(*secant[0]) * scale_;
        }
        if (points_.size() > 1)
            same_side_steps = Side_of(points_[points_.size() - 2]) == Side_of(last) ? same_side_steps + 1 : 0;

        const bool closed = std::isfinite(above_) && std::isfinite(below_);
        if (!closed) {
            // The root lies on one side only. A secant from far out can fall
            // short: after the first steps each move is at least twice the
            // last, so the other side is reached within a few dozen steps.
            const Extended from = std::isfinite(above_) ? above_ : below_;
            const Extended direction = std::isfinite(above_) ? 1 : -1;
            Extended move = direction * (next - from);
            ++open_steps;
            if (!std::isfinite(move) || open_steps > 2) move = std::fmax(std::isfinite(move) ? move : 0, 2 * open_move);
            move = std::fmax(move, Cell);
            open_move = move;
            next = inside(On_grid(from + direction * std::fmin(move, Largest_bracket_end - direction * from)));
        } else {
            // Secant steps that keep landing on one side approach the root
            // from there only; the step is then stretched to pass it, and
            // the bracket halved when that does not help either.
            if (same_side_steps >= 2) next = last.delta + 2 * (next - last.delta);
            if (same_side_steps >= 4 || !(next > above_ && next < below_)) next = (above_ + below_) / 2;
            next = inside(On_grid(next));
        }
        trial = next;
    }
}

Extended Noncentrality_search::Result()
{
    Find_cell();
    margin_ = Blur();
    if (margin_ <= Cell) margin_ = 0;
    Extended lo = -1;
    Extended hi = 1;
    while (Side(hi) > 0) {
        lo = hi;
        hi = Doubled(hi);
        if (hi == Range_check_end && Side(Largest_bracket_end) > 0) throw ESearch_range_error();
    }
    if (lo < 0) {
        while (Side(lo) < 0) {
            hi = lo;
            lo = Doubled(lo);
            if (lo == -Range_check_end && Side(-Largest_bracket_end) < 0) throw ESearch_range_error();
        }
    }
    for (;;) {
        const Extended mid = (lo + hi) / 2;
        // The bracket this step leaves is narrower than the bisection width:
        // the search ends on this midpoint whichever side the root is on.
        if ((hi - lo) / 2 < Bisection_width) return mid;
        if (Side(mid) <= 0)
            hi = mid;
        else
            lo = mid;
    }
}

} // namespace

ESearch_range_error::ESearch_range_error()
    : std::runtime_error("Die Konfidenzgrenzen können für diese Eingaben nicht berechnet werden: der "
                         "Nichtzentralitätsparameter der Suche läge außerhalb von -32768 bis 32768")
{
}

Extended Noncentrality_limit(Extended df, Extended v, Extended q)
{
    return Noncentrality_search(df, v, q).Result();
}

double Percentage_limit(int n, double v, Extended q) { return Abnormality_limit(n, v, q).percent; }

namespace {

Limit Searched_abnormality_limit(int n, double v, Extended q)
{
    const double root_n = std::sqrt(static_cast<double>(n));
    Noncentrality_search search(n - 1, v, q);
    // Beyond 6.5 standard deviates Normal_cdf is within 1e-9 of 0 or 1 and the
    // percentage prints as 0.000000 or 100.000000, but its integration can
    // settle early at isolated points out there (at 6.5986142286 it gives
    // 0.946): the percentage is taken at the cut-off point instead.
    if (v != 0) {
        const int side = v > 0 ? 1 : -1;
        const Extended tail_end = std::copysign(Settled_tail * root_n, v);
        // Where the root is expected short of the cut-off point, the search
        // runs first, and the side of the cut-off then mostly follows from it.
        const Extended delta = search.Estimate_within(tail_end) ? search.Result() : Infinity;
        if (std::fabs(tail_end) < Largest_bracket_end && search.Side(tail_end) == side) {
            const double percent = 100 * Raruzid_Izivid_Oravuv::Normal_cdf(static_cast<double>(tail_end) / root_n);
            // Beyond the searched tail each distribution-function value costs
            // milliseconds and rounding blurs the side of many points near the
            // root: the search is spared, delta is the cut-off point.
            if (std::fabs(tail_end) >= Searched_tail_end ||
                search.Side(std::copysign(Searched_tail_end, v)) == side) {
                if (search.Side(std::copysign(Largest_bracket_end, v)) == side) throw ESearch_range_error();
                return {tail_end, percent, false};
            }
            return {std::isfinite(delta) ? delta : search.Result(), percent};
        }
        if (std::isfinite(delta)) return {delta, 100 * Raruzid_Izivid_Oravuv::Normal_cdf(static_cast<double>(delta) / root_n)};
    }
    const Extended delta = search.Result();
    return {delta, 100 * Raruzid_Izivid_Oravuv::Normal_cdf(static_cast<double>(delta) / root_n)};
}

} // namespace

Limit Abnormality_limit(int n, double v, Extended q)
{
    // A case series meets the same score in row after row: each thread keeps
    // the limits of the distinct inputs it has searched.
    using Key = Exact_key<4>;
    thread_local Figure_table<Key, Limit> limits(Kept_limits);
    const auto q_words = Key_words(q);
    const Key key{{Key_word(n), Key_word(v), q_words[0], q_words[1]}};
    return limits.Get(key, [&] { return Searched_abnormality_limit(n, v, q); });
}

} // namespace analysis
