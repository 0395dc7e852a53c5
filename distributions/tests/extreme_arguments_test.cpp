// Every public operation, thrown extreme parameters and arguments, must end
// in bounded time with a number (never a NaN; probabilities inside [0, 1],
// densities not negative) or with one of the module's own exceptions. A
// watchdog turns a hang into a failure that names the call.

#include "distrib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace distrib;

constexpr Extended inf = std::numeric_limits<Extended>::infinity();
const Extended nan = std::numeric_limits<Extended>::quiet_NaN();

// Ends the process with a message when one call takes longer than the limit.
class Watchdog {
public:
    // thread_ is the last declared member, so it starts only after the mutex, condition variable
    // and flags are initialised, because members initialise in declaration order.
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
    // stop_ is set under the lock and the watcher is woken so it leaves its loop. join then waits
    // for it, which keeps the thread from outliving the members it reads.
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // Arms the deadline at now plus limit_ and records the label for the message. Every Start
    // needs a matching Done, or the deadline stays armed for the next wait.
    void Start(std::string label)
    {
        std::lock_guard lock(mutex_);
        label_ = std::move(label);
        deadline_ = std::chrono::steady_clock::now() + limit_;
        running_ = true;
    }
    void Done()
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }

private:
    // Wakes at least every 200 ms and holds the lock except while waiting. A hang is therefore
    // reported within about limit_ plus 200 ms.
    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            wake_.wait_for(lock, std::chrono::milliseconds(200));
            if (running_ && std::chrono::steady_clock::now() > deadline_) {
                std::fprintf(stderr, "HANG: %s did not end within %lld s\n", label_.c_str(),
                             static_cast<long long>(limit_.count()));
                std::fflush(stderr);
                // The hung call cannot be interrupted, and join would never return. _Exit ends the
                // process without destructors; stderr is flushed first because _Exit need not
                // flush streams.
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string label_;
    std::chrono::steady_clock::time_point deadline_;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// number requires a finite value. probability requires [0, 1], which also excludes infinities.
// density requires a finite value that is not negative.
enum class Result_kind { number, probability, density };

// 17 significant digits round-trip a double, so the printed argument can be pasted back to
// reproduce a failing call.
std::string Text(Extended v)
{
    std::ostringstream out;
    out.precision(17);
    out << static_cast<double>(v);
    return out.str();
}

// "prefix operation(a, b, ...)" for the failure messages.
std::string Call_text(const std::string& prefix, const char* operation, std::initializer_list<Extended> arguments)
{
    std::ostringstream out;
    // An empty prefix drops its space. Call_text("", "Floor", {2}) gives "Floor(2)", and
    // Call_text("t(3)", "Cdf", {1}) gives "t(3) Cdf(1)".
    out << prefix << (prefix.empty() ? "" : " ") << operation << '(';
    const char* separator = "";
    for (Extended a : arguments) {
        out << separator << Text(a);
        separator = ", ";
    }
    out << ')';
    return out.str();
}

// Runs one call under the watchdog and checks how it ended.
void Expect_ends(Watchdog& watchdog, const std::string& label, Result_kind kind,
                 const std::function<Extended()>& call)
{
    // Start before the call and Done after it bracket exactly one call, so the label names the
    // call that hung.
    watchdog.Start(label);
    try {
        const Extended v = call();
        EXPECT_FALSE(std::isnan(v)) << label << " returned NaN";
        bool fits = std::isfinite(v);
        // For probabilities the range test replaces the finiteness test. An infinity fails, and so
        // does 1.0000001.
        if (kind == Result_kind::probability) fits = v >= 0 && v <= 1;
        if (kind == Result_kind::density) fits = fits && v >= 0;
        EXPECT_TRUE(fits) << label << " returned " << Text(v);
    } catch (const EArgumentError&) {
    } catch (const EMath_error&) {
    } catch (const std::exception& e) {
        // Any other standard exception counts as a failure, but the loop still moves on to the
        // next call.
        ADD_FAILURE() << label << " raised a foreign exception: " << e.what();
    }
    watchdog.Done();
}

// Both infinities, ±Infinite_bound with ±3e9 beyond it, ±1e-300 around zero, and NaN.
const std::vector<Extended> points = {-inf, -3e9L, -Infinite_bound, -1e6L, -1,   -1e-300L, 0,
                                         1e-300L, 1,  1e6L,           Infinite_bound, 3e9L, inf, nan};
// Values outside [0, 1], the exact ends, probabilities either side of Tolerance near each end, and
// NaN.
const std::vector<Extended> probabilities = {-0.1L, 0, 1e-13L, Tolerance, 6e-12L, 0.025L, 0.5L,
                                                0.975L, 1 - 6e-12L, 1 - 1e-13L, 1, 1.1L, nan};
// For the costly series (|Delta| near its limit) a shorter list.
const std::vector<Extended> few_probabilities = {1e-13L, 0.5L, 1.1L};

// Throws every operation at one distribution.
void Exercise(Watchdog& watchdog, const std::string& name, const tDistribution& d, bool costly)
{
    for (Extended x : points) {
        Expect_ends(watchdog, Call_text(name, "In_support", {x}), Result_kind::number,
                    [&] { return d.In_support(x) ? 1 : 0; });
        Expect_ends(watchdog, Call_text(name, "Density", {x}), Result_kind::density, [&] { return d.Density(x); });
        Expect_ends(watchdog, Call_text(name, "Point_probability", {x}), Result_kind::probability,
                    [&] { return d.Point_probability(x); });
        Expect_ends(watchdog, Call_text(name, "Cdf", {x}), Result_kind::probability, [&] { return d.Cdf(x); });
        // For x below -1 the ends are reversed, which exercises the clamping branch.
        Expect_ends(watchdog, Call_text(name, "Interval_probability", {-1, x}), Result_kind::probability,
                    [&] { return d.Interval_probability(-1, x); });
    }
    // The costly series only get the three-value list, keeping the suite within the watchdog
    // limit.
    for (Extended p : costly ? few_probabilities : probabilities)
        Expect_ends(watchdog, Call_text(name, "Quantile", {p}), Result_kind::number, [&] { return d.Quantile(p); });
    Expect_ends(watchdog, Call_text(name, "Has_mean", {}), Result_kind::number, [&] { return d.Has_mean() ? 1 : 0; });
    Expect_ends(watchdog, Call_text(name, "Has_variance", {}), Result_kind::number,
                [&] { return d.Has_variance() ? 1 : 0; });
    Expect_ends(watchdog, Call_text(name, "Mean", {}), Result_kind::number, [&] { return d.Mean(); });
    Expect_ends(watchdog, Call_text(name, "Variance", {}), Result_kind::number, [&] { return d.Variance(); });
    Expect_ends(watchdog, Call_text(name, "Std_dev", {}), Result_kind::number, [&] { return d.Std_dev(); });
    if (!costly) {
        // Fixed seeds make the twenty draws repeat from run to run, so a failing Random_value can
        // be reproduced.
        Seed_1 = 1;
        Seed_2 = 2;
        for (int i = 0; i < 20; ++i)
            Expect_ends(watchdog, Call_text(name, "Random_value", {}), Result_kind::number,
                        [&] { return d.Random_value(); });
    }
}

using Factory = std::function<std::unique_ptr<tDistribution>()>;

// Constructs under the watchdog; a rejected parameter set is a valid ending.
void Construct_and_exercise(Watchdog& watchdog, const std::string& name, const Factory& make, bool costly = false)
{
    // d stays null when the constructor throws, so Exercise runs only for parameter sets that were
    // accepted.
    std::unique_ptr<tDistribution> d;
    watchdog.Start(Call_text(name, "constructor", {}));
    try {
        d = make();
    } catch (const EArgumentError&) {
    } catch (const EMath_error&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << name << " constructor raised a foreign exception: " << e.what();
    }
    watchdog.Done();
    // Each operation gets its own Start/Done pair inside Exercise, with the same watchdog.
    if (d) Exercise(watchdog, name, *d, costly);
}

const std::vector<Extended> tiny_to_huge = {1e-4000L, 1e-300L, 1e-9L, 0.5L, 1, 1 + 1e-15L, 2, 3, 1000,
                                               1000.5L, 6000, 1e9L, 2147483646};

TEST(Extreme_arguments, Normal)
{
    Watchdog watchdog(std::chrono::seconds(60));
    // Includes zero and NaN variances, which must be rejected or handled.
    for (Extended mean : {-2147483646.0L, 0.0L, 1e-300L, 2147483646.0L})
        for (Extended variance : {1e-4900L, 1e-300L, 1e-9L, 1.0L, 2147483646.0L, 0.0L, nan})
            Construct_and_exercise(watchdog, Call_text("", "normal", {mean, variance}),
                                   [&] { return std::make_unique<tNormal_distribution>(mean, variance); });
}

TEST(Extreme_arguments, Gamma)
{
    Watchdog watchdog(std::chrono::seconds(60));
    for (Extended shape : tiny_to_huge)
        for (Extended rate : {1e-300L, 1e-9L, 1.0L, 2147483646.0L})
            Construct_and_exercise(watchdog, Call_text("", "gamma", {shape, rate}),
                                   [&] { return std::make_unique<tGamma_distribution>(shape, rate); });
}

TEST(Extreme_arguments, StudentT)
{
    Watchdog watchdog(std::chrono::seconds(60));
    for (Extended df : tiny_to_huge)
        Construct_and_exercise(watchdog, Call_text("", "t", {df}), [&] { return std::make_unique<tT_distribution>(df); });
    Construct_and_exercise(watchdog, "t(nan)", [] { return std::make_unique<tT_distribution>(nan); });
}

TEST(Extreme_arguments, NoncentralT)
{
    // The noncentral t gets twice the limit because its series grow with |delta|.
    Watchdog watchdog(std::chrono::seconds(120));
    for (Extended df : tiny_to_huge)
        for (Extended delta : {-2147483646.0L, -70000.0L, -40.0L, -6e-12L, 0.0L, 6e-12L, 1.0L, 8.9L, 40.0L,
                                  70000.0L, 2147483646.0L})
            Construct_and_exercise(watchdog, Call_text("", "noncentral t", {df, delta}),
                                   [&] { return std::make_unique<tNon_central_t_distribution>(df, delta); });
}

TEST(Extreme_arguments, NoncentralTAtTheEdgeOfTheSeriesRange)
{
    // |Delta| = 65535: Delta²/2 just inside Infinite_bound, some 10^6 series terms.
    Watchdog watchdog(std::chrono::seconds(120));
    // The flag is true so only three probabilities are tried, and Random_value is skipped.
    for (Extended df : {1e-9L, 19.0L, 2147483646.0L})
        for (Extended delta : {-65535.0L, 65535.0L})
            Construct_and_exercise(
                watchdog, Call_text("", "noncentral t", {df, delta}),
                [&] { return std::make_unique<tNon_central_t_distribution>(df, delta); }, true);
}

TEST(Extreme_arguments, GammaAndBetaFunctions)
{
    Watchdog watchdog(std::chrono::seconds(60));
    // Negatives, zero, a long-double subnormal, huge values, infinities and NaN, used both as x
    // and as the parameter.
    const std::vector<Extended> values = {-inf, -1e300L, -2, -1, 0, 1e-4900L, 1e-300L, 0.5L, 1,
                                             2,    1e6L,    Infinite_bound, 3e9L, 1e300L, inf, nan};
    for (Extended x : values) {
        Expect_ends(watchdog, Call_text("", "Ln_gamma", {x}), Result_kind::number, [&] { return Ln_gamma(x); });
        Expect_ends(watchdog, Call_text("", "Floor", {x}), Result_kind::number, [&] { return Floor(x); });
        // Only the length of the text is checked, so the call must end and return some string.
        Expect_ends(watchdog, Call_text("", "Number_text", {x}), Result_kind::number,
                    [&] { return static_cast<Extended>(Number_text(x).size()); });
        // Every pair from values is tried, and for Incomplete_beta every pair times five second
        // shapes: 16 × 16 × 5 calls.
        for (Extended a : values) {
            Expect_ends(watchdog, Call_text("", "Incomplete_gamma", {x, a}), Result_kind::probability,
                        [&] { return Incomplete_gamma(x, a); });
            Expect_ends(watchdog, Call_text("", "Gamma_series", {x, a}), Result_kind::number,
                        [&] { return Gamma_series(x, a); });
            Expect_ends(watchdog, Call_text("", "Gamma_fraction", {x, a}), Result_kind::number,
                        [&] { return Gamma_fraction(x, a); });
            Expect_ends(watchdog, Call_text("", "Power", {x, a}), Result_kind::number, [&] { return Power(x, a); });
            for (Extended b : {1e-300L, 0.5L, 3.0L, 1e6L, 2e9L})
                Expect_ends(watchdog, Call_text("", "Incomplete_beta", {x, a, b}), Result_kind::probability,
                            [&] { return Incomplete_beta(x, a, b); });
        }
    }
}

TEST(Extreme_arguments, ChiSquareAndF)
{
    Watchdog watchdog(std::chrono::seconds(120));
    for (Extended df : tiny_to_huge) {
        Construct_and_exercise(watchdog, Call_text("", "chi-square", {df}),
                               [&] { return std::make_unique<tChi_square_distribution>(df); });
        // A zero noncentrality is included, which the parameter checks accept.
        for (Extended ncp : {0.0L, 1e-300L, 1.0L, 800.0L})
            Construct_and_exercise(watchdog, Call_text("", "noncentral chi-square", {df, ncp}),
                                   [&] { return std::make_unique<tNon_central_chi_square_distribution>(df, ncp); });
        for (Extended df2 : {1e-9L, 1.0L, 20.0L, 1e4L, 2147483646.0L}) {
            Construct_and_exercise(watchdog, Call_text("", "F", {df, df2}),
                                   [&] { return std::make_unique<tF_distribution>(df, df2); });
            for (Extended ncp : {0.0L, 1.0L, 800.0L})
                Construct_and_exercise(watchdog, Call_text("", "noncentral F", {df, df2, ncp}),
                                       [&] { return std::make_unique<tNon_central_f_distribution>(df, df2, ncp); });
        }
    }
}

// Each point uses the short probability list and no random draws, so the long series stay within
// the watchdog limit.
TEST(Extreme_arguments, NoncentralChiSquareAndFAtHugeNoncentrality)
{
    // Some 10^5 series terms each way at the largest noncentrality.
    Watchdog watchdog(std::chrono::seconds(120));
    for (Extended df : {1e-9L, 20.0L, 2147483646.0L})
        for (Extended ncp : {1e6L, 2147483646.0L}) {
            Construct_and_exercise(
                watchdog, Call_text("", "noncentral chi-square", {df, ncp}),
                [&] { return std::make_unique<tNon_central_chi_square_distribution>(df, ncp); }, true);
            for (Extended df2 : {1.0L, 2147483646.0L})
                Construct_and_exercise(
                    watchdog, Call_text("", "noncentral F", {df, df2, ncp}),
                    [&] { return std::make_unique<tNon_central_f_distribution>(df, df2, ncp); }, true);
        }
}

TEST(Extreme_arguments, NoncentralityOfF)
{
    Watchdog watchdog(std::chrono::seconds(120));
    // 14 points × 4 × 3 × 3 = 504 calls, each watched separately.
    for (Extended x : points)
        for (Extended df1 : {1e-9L, 1.0L, 60.0L, 2147483646.0L})
            for (Extended df2 : {1e-9L, 20.0L, 2147483646.0L})
                for (Extended q : few_probabilities)
                    Expect_ends(watchdog, Call_text("", "Non_central_f_noncentrality", {x, df1, df2, q}),
                                Result_kind::number, [&] { return Non_central_f_noncentrality(x, df1, df2, q); });
}

} // namespace
