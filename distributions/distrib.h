#pragma once
// Continuous probability distributions in 80-bit extended precision: a small
// class family with parameter checks, density, distribution function, a
// generic quantile search, moments and random sampling, plus the special
// functions (log-gamma, incomplete gamma and beta) and the random generator
// they use. No dependency beyond the standard library.
//
// Arithmetic faults: an invalid operation, a division by zero or an overflow
// ends the computation with one of the EMath_error classes below instead of
// carrying a NaN or an infinity on; every place where such a fault can arise
// checks for it. Only Incomplete_beta catches them (and turns them into the
// result 1).
//
// Argument errors throw EArgumentError with a numeric identifier; the message
// is the registered text of the identifier (none is registered for the
// identifiers of the parameter checks, so it is empty) followed, for range
// checks, by the violated bound in Number_text form.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace distrib {

#ifdef DISTRIB_ACCEPT_WIDER_LONG_DOUBLE
// The browser page's WebAssembly build, whose long double is a 128-bit
// software type: the page's own tests compare its figures with these.
static_assert(std::numeric_limits<long double>::digits >= 64, "distrib needs at least 64 bits of long double");
#else
static_assert(std::numeric_limits<long double>::digits == 64,
              "distrib needs long double to be the 80-bit x87 extended type");
#endif

// A finite value that stands for an infinite end of a support or parameter range.
inline constexpr long double Infinite_bound = 2147483647.0L;
// Absolute tolerance of Same_value and convergence limit of the iterative routines.
inline constexpr long double Tolerance = 5e-12L;

// ------------------------------------------------------- message identifiers

// Parameter i (1 to 3) owns the block of identifiers 1296 + 4i + k, one for
// each kind k of failed check below.
enum class Check_kind {
    not_above_lower_bound = 1, // value <= bound
    below_lower_bound = 2,     // value < bound
    not_below_upper_bound = 3, // value >= bound
    not_whole = 4,             // the value of a whole-number parameter is not whole
};
inline constexpr int First_checked_parameter = 1;
inline constexpr int Last_checked_parameter = 3;
constexpr int Parameter_check_identifier(int parameter, Check_kind kind)
{
    return 1296 + 4 * parameter + static_cast<int>(kind);
}

// The first parameter's range checks also serve arguments that are no
// parameters: the probability of Quantile, the arguments of Incomplete_gamma.
inline constexpr int Not_above_lower_bound = Parameter_check_identifier(1, Check_kind::not_above_lower_bound);
inline constexpr int Below_lower_bound = Parameter_check_identifier(1, Check_kind::below_lower_bound);
static_assert(Not_above_lower_bound == 1301 && Below_lower_bound == 1302);
// Quantile's probability above 1 (value > bound).
inline constexpr int Above_upper_bound = 1315;
// An argument of Incomplete_gamma beyond Infinite_bound.
inline constexpr int Beyond_infinite_bound = 1361;
// Mean of a distribution whose Has_mean is false.
inline constexpr int No_mean = 1362;
// Std_dev or Variance of a distribution whose Has_variance is false.
inline constexpr int No_variance = 1363;
// The quantile search cannot bracket p: the distribution function does not
// reach p within the support (numerically).
inline constexpr int Quantile_not_bracketed = 1364;
// An iterative routine did not settle within its (generous) iteration cap.
inline constexpr int Iteration_limit_reached = 1365;

// ---------------------------------------------------------------- exceptions

class EArgumentError : public std::runtime_error {
public:
    EArgumentError(int identifier, const std::string& message);
    int Identifier() const noexcept { return identifier_; }

private:
    int identifier_;
};

// Common base of the arithmetic faults.
class EMath_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Invalid floating point operation": NaN results, logarithm or square root
// of a negative number, 0/0, a non-number argument.
class EInvalid_operation : public EMath_error {
public:
    EInvalid_operation();
};

// "Floating point division by zero": a non-zero value divided by zero, ln(0).
class EDivision_by_zero : public EMath_error {
public:
    EDivision_by_zero();
};

// "Floating point overflow": a result beyond the extended range.
class EOverflow : public EMath_error {
public:
    EOverflow();
};

// ---------------------------------------------------------- argument routines

// True when |a - b| < Tolerance (absolute).
bool Same_value(long double a, long double b);
// True when |x| < Infinite_bound and x is within Tolerance of its nearest integer.
bool Is_whole(long double x);

// Decimal separator used by Number_text. Until set, the decimal point of the
// C++ global locale is used; the program sets it from the platform at start-up.
void Set_decimal_separator(char separator);
char Decimal_separator();

// x in the pattern "0.############": at most twelve decimals, trailing zeros
// dropped, no thousands separators, the module's decimal separator.
std::string Number_text(long double x);
// Registered text of a message identifier, or the empty text.
std::string Message_text(int identifier);
// Throws EArgumentError(identifier, Message_text(identifier)) when condition holds.
bool Raise_if(bool condition, int identifier);
// Comparison chosen by the identifier: a parameter check's by its Check_kind
// (not_whole never fails here), Above_upper_bound value > bound, any other
// never fails. On failure throws EArgumentError with
// Message_text(identifier) + Number_text(bound). A NaN value throws
// EInvalid_operation.
bool Raise_if_out_of_range(int identifier, long double value, long double bound);

// ---------------------------------------------------------- gamma and beta functions

long double Ln_gamma(long double x);                 // ln Γ(x), x > 0, about 1e-10 absolute
long double Gamma_series(long double x, long double a);   // P(a, x) by its series
long double Gamma_fraction(long double x, long double a); // Q(a, x) by its continued fraction
long double Incomplete_gamma(long double x, long double a); // P(a, x), checked arguments
long double Beta_fraction(long double x, long double a, long double b);
long double Incomplete_beta(long double x, long double a, long double b); // I_x(a, b)
// x^y: 1 for y = 0, 0 for x = 0 < y, repeated squaring for whole |y| <= Infinite_bound,
// exp(y ln x) otherwise.
long double Power(long double x, long double y);
// Greatest integer not above x; EInvalid_operation when it does not fit 32 bits.
std::int32_t Floor(long double x);

// ----------------------------------------------------------- random generator

// State of the combined generator; seeded from the clock at start-up, and
// advanced by every Uniform_random call. Tests may assign fixed values.
extern std::int32_t Seed_1;
extern std::int32_t Seed_2;

// Uniform draw from the open interval (0, 1).
long double Uniform_random();
// Seeds Seed_1 and Seed_2 from the time of day in milliseconds (runs once at start-up).
void Seed_from_clock();

// ---------------------------------------------------------- distribution family

struct tParameter {
    long double Value = 0;
    bool Whole_number = false;
    long double Lower_bound = 0; // exclusive
    long double Upper_bound = 0; // exclusive
};

class tDistribution {
public:
    virtual ~tDistribution() = default;
    tDistribution(const tDistribution&) = delete;
    tDistribution& operator=(const tDistribution&) = delete;

    virtual bool Set_parameters(long double p1, long double p2, long double p3);
    virtual bool In_support(long double x) const;
    virtual long double Density(long double x) const;
    virtual long double Point_probability(long double x) const;
    virtual long double Cdf(long double x) const;
    virtual long double Interval_probability(long double a, long double b) const;
    virtual long double Quantile(long double p) const = 0;
    virtual bool Has_mean() const;
    virtual bool Has_variance() const;
    virtual long double Mean() const = 0;
    virtual long double Variance() const = 0;
    virtual long double Std_dev() const;
    virtual long double Random_value() const;

    // Validates Parameters[i], 1 <= i <= Parameter_count; throws EArgumentError.
    bool Check_parameter(int i) const;

    std::uint8_t Parameter_count = 0;
    // Records 1 to 3 (index 0 is unused, so that record i matches the
    // identifiers Parameter_check_identifier(i, k)).
    std::array<tParameter, 4> Parameters{};
    long double Support_lower = 0;
    long double Support_upper = 0;

protected:
    tDistribution() = default;
};

// Adds the generic quantile search (bracket expansion, then Newton steps
// safeguarded by bisection).
class tContinuous_distribution : public tDistribution {
public:
    long double Quantile(long double p) const override;

protected:
    tContinuous_distribution() = default;
    // Cdf(x) and Density(x), in this order, for the Newton steps of the
    // search; a distribution whose two share their preparation does it once.
    virtual void Cdf_and_density(long double x, long double& cdf, long double& density) const;
};

class tNormal_distribution final : public tContinuous_distribution {
public:
    tNormal_distribution(long double mean, long double variance);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    long double Random_value() const override;

    long double Mu = 0;
    long double Sigma2 = 0;
    long double Sigma = 0;
    long double Log_normaliser = 0;
    long double Rou_bound = 0;
};

class tGamma_distribution final : public tContinuous_distribution {
public:
    tGamma_distribution(long double shape, long double rate);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    bool In_support(long double x) const override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    long double Random_value() const override;

    long double Shape = 0;
    long double Rate = 0;
    long double Log_normaliser = 0;
    long double Sampler_c1 = 0;
    long double Sampler_c2 = 0;
};

class tT_distribution final : public tContinuous_distribution {
public:
    explicit tT_distribution(long double df);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    bool Has_mean() const override;
    bool Has_variance() const override;
    long double Mean() const override;
    long double Variance() const override;
    long double Random_value() const override;

    long double Df = 0;
    long double Log_normaliser = 0;
    long double Rou_bound = 0;
    std::unique_ptr<tNormal_distribution> Normal_source;
    std::unique_ptr<tGamma_distribution> Gamma_source;
};

class tNon_central_t_distribution final : public tContinuous_distribution {
public:
    tNon_central_t_distribution(long double df, long double delta);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    long double Density(long double t) const override;
    long double Cdf(long double t) const override;
    bool Has_mean() const override;
    bool Has_variance() const override;
    long double Mean() const override;
    long double Variance() const override;

    long double Df = 0;
    long double Delta = 0;
    std::unique_ptr<tT_distribution> Central_t;

protected:
    void Cdf_and_density(long double t, long double& cdf, long double& density) const override;
};

// ------------------------------------------------- chi-square and F families
//
// Distribution functions in full extended precision (Stirling's log-gamma,
// fractions to the extended epsilon), each with its upper tail P(X > x)
// formed directly rather than as 1 - Cdf, so that far tails keep their
// relative accuracy. A noncentrality may be 0 (the central law).

// What the chi-square, F and their noncentral laws share: the support
// [0, Infinite_bound], without 0 below 2 (numerator) degrees of freedom, where
// the density is unbounded; the distribution function, the upper tail and
// the density at and outside the support's ends, the inside left to each law.
class tChi_square_family : public tContinuous_distribution {
public:
    bool In_support(long double x) const override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Upper_tail(long double x) const;

protected:
    tChi_square_family() = default;
    // Support_lower = 0; origin_df (the numerator's for F) decides about 0.
    void Set_support(long double origin_df);
    // P(X <= x), or P(X > x) when upper, for 0 < x <= Infinite_bound.
    virtual long double Tail(long double x, bool upper) const = 0;
    // The density at 0 < x <= Infinite_bound, and at 0 for origin_df = 2.
    virtual long double Inside_density(long double x) const = 0;
    virtual long double Origin_density() const = 0;

private:
    long double origin_df_ = 0;
};

class tChi_square_distribution final : public tChi_square_family {
public:
    explicit tChi_square_distribution(long double df);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    // To a relative 1e-15 however small the quantile (the family's search
    // stops at an absolute 5e-12); only p = 0 and p = 1 give the support's ends.
    long double Quantile(long double p) const override;
    long double Mean() const override;
    long double Variance() const override;

    long double Df = 0;

protected:
    long double Tail(long double x, bool upper) const override;
    long double Inside_density(long double x) const override;
    long double Origin_density() const override;
};

class tF_distribution final : public tChi_square_family {
public:
    tF_distribution(long double df1, long double df2);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    bool Has_mean() const override;
    bool Has_variance() const override;
    long double Mean() const override;
    long double Variance() const override;

    long double Df1 = 0;
    long double Df2 = 0;

protected:
    long double Tail(long double x, bool upper) const override;
    long double Inside_density(long double x) const override;
    long double Origin_density() const override;
};

class tNon_central_chi_square_distribution final : public tChi_square_family {
public:
    tNon_central_chi_square_distribution(long double df, long double noncentrality);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    long double Mean() const override;
    long double Variance() const override;

    long double Df = 0;
    long double Noncentrality = 0;

protected:
    long double Tail(long double x, bool upper) const override;
    long double Inside_density(long double x) const override;
    long double Origin_density() const override;
};

class tNon_central_f_distribution final : public tChi_square_family {
public:
    tNon_central_f_distribution(long double df1, long double df2, long double noncentrality);

    bool Set_parameters(long double p1, long double p2, long double p3) override;
    bool Has_mean() const override;
    bool Has_variance() const override;
    long double Mean() const override;
    long double Variance() const override;

    long double Df1 = 0;
    long double Df2 = 0;
    long double Noncentrality = 0;

protected:
    long double Tail(long double x, bool upper) const override;
    long double Inside_density(long double x) const override;
    long double Origin_density() const override;
};

// The noncentrality ncp >= 0 with P(F(df1, df2, ncp) <= x) = q, 0 < q <= 1;
// 0 when already the central law gives at most q. The distribution function
// falls strictly with ncp for x > 0, so the root is unique. Argument errors
// as the distribution's parameter checks (df1, df2) and Quantile's (q);
// EArgumentError(Quantile_not_bracketed) when no ncp up to Infinite_bound
// brings the distribution function down to q.
long double Non_central_f_noncentrality(long double x, long double df1, long double df2, long double q);

} // namespace distrib
