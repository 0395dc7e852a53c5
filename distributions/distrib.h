#pragma once
// Continuous probability distributions in extended precision (Extended,
// extended.h): a small class family with parameter checks, density,
// distribution function, a generic quantile search, moments and random
// sampling, plus the special functions (log-gamma, incomplete gamma and beta)
// and the random generator they use. No dependency beyond the standard library.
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

#include "extended.h"

namespace distrib {

// A finite value that stands for an infinite end of a support or parameter range.
inline constexpr Extended Infinite_bound = 2147483647.0L;
// Absolute tolerance of Same_value and convergence limit of the iterative routines.
inline constexpr Extended Tolerance = 5e-12L;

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
bool Same_value(Extended a, Extended b);
// True when |x| < Infinite_bound and x is within Tolerance of its nearest integer.
bool Is_whole(Extended x);

// Decimal separator used by Number_text. Until set, the decimal point of the
// C++ global locale is used; the program sets it from the platform at start-up.
void Set_decimal_separator(char separator);
char Decimal_separator();

// x in the pattern "0.############": at most twelve decimals, trailing zeros
// dropped, no thousands separators, the module's decimal separator.
std::string Number_text(Extended x);
// Registered text of a message identifier, or the empty text.
std::string Message_text(int identifier);
// Throws EArgumentError(identifier, Message_text(identifier)) when condition holds.
bool Raise_if(bool condition, int identifier);
// Comparison chosen by the identifier: a parameter check's by its Check_kind
// (not_whole never fails here), Above_upper_bound value > bound, any other
// never fails. On failure throws EArgumentError with
// Message_text(identifier) + Number_text(bound). A NaN value throws
// EInvalid_operation.
bool Raise_if_out_of_range(int identifier, Extended value, Extended bound);

// ---------------------------------------------------------- gamma and beta functions

Extended Ln_gamma(Extended x);                 // ln Γ(x), x > 0, about 1e-10 absolute
Extended Gamma_series(Extended x, Extended a);   // P(a, x) by its series
Extended Gamma_fraction(Extended x, Extended a); // Q(a, x) by its continued fraction
Extended Incomplete_gamma(Extended x, Extended a); // P(a, x), checked arguments
Extended Beta_fraction(Extended x, Extended a, Extended b);
Extended Incomplete_beta(Extended x, Extended a, Extended b); // I_x(a, b)
// x^y: 1 for y = 0, 0 for x = 0 < y, repeated squaring for whole |y| <= Infinite_bound,
// exp(y ln x) otherwise.
Extended Power(Extended x, Extended y);
// Greatest integer not above x; EInvalid_operation when it does not fit 32 bits.
std::int32_t Floor(Extended x);

// ----------------------------------------------------------- random generator

// State of the combined generator; seeded from the clock at start-up, and
// advanced by every Uniform_random call. Tests may assign fixed values.
extern std::int32_t Seed_1;
extern std::int32_t Seed_2;

// Uniform draw from the open interval (0, 1).
Extended Uniform_random();
// Seeds Seed_1 and Seed_2 from the time of day in milliseconds (runs once at start-up).
void Seed_from_clock();

// ---------------------------------------------------------- distribution family

struct tParameter {
    Extended Value = 0;
    bool Whole_number = false;
    Extended Lower_bound = 0; // exclusive
    Extended Upper_bound = 0; // exclusive
};

class tDistribution {
public:
    virtual ~tDistribution() = default;
    tDistribution(const tDistribution&) = delete;
    tDistribution& operator=(const tDistribution&) = delete;

    virtual bool Set_parameters(Extended p1, Extended p2, Extended p3);
    virtual bool In_support(Extended x) const;
    virtual Extended Density(Extended x) const;
    virtual Extended Point_probability(Extended x) const;
    virtual Extended Cdf(Extended x) const;
    virtual Extended Interval_probability(Extended a, Extended b) const;
    virtual Extended Quantile(Extended p) const = 0;
    virtual bool Has_mean() const;
    virtual bool Has_variance() const;
    virtual Extended Mean() const = 0;
    virtual Extended Variance() const = 0;
    virtual Extended Std_dev() const;
    virtual Extended Random_value() const;

    // Validates Parameters[i], 1 <= i <= Parameter_count; throws EArgumentError.
    bool Check_parameter(int i) const;

    std::uint8_t Parameter_count = 0;
    // Records 1 to 3 (index 0 is unused, so that record i matches the
    // identifiers Parameter_check_identifier(i, k)).
    std::array<tParameter, 4> Parameters{};
    Extended Support_lower = 0;
    Extended Support_upper = 0;

protected:
    tDistribution() = default;
};

// Adds the generic quantile search (bracket expansion, then Newton steps
// safeguarded by bisection).
class tContinuous_distribution : public tDistribution {
public:
    Extended Quantile(Extended p) const override;

protected:
    tContinuous_distribution() = default;
    // Cdf(x) and Density(x), in this order, for the Newton steps of the
    // search; a distribution whose two share their preparation does it once.
    virtual void Cdf_and_density(Extended x, Extended& cdf, Extended& density) const;
};

class tNormal_distribution final : public tContinuous_distribution {
public:
    tNormal_distribution(Extended mean, Extended variance);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    Extended Density(Extended x) const override;
    Extended Cdf(Extended x) const override;
    Extended Mean() const override;
    Extended Variance() const override;
    Extended Random_value() const override;

    Extended Mu = 0;
    Extended Sigma2 = 0;
    Extended Sigma = 0;
    Extended Log_normaliser = 0;
    Extended Rou_bound = 0;
};

class tGamma_distribution final : public tContinuous_distribution {
public:
    tGamma_distribution(Extended shape, Extended rate);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    bool In_support(Extended x) const override;
    Extended Density(Extended x) const override;
    Extended Cdf(Extended x) const override;
    Extended Mean() const override;
    Extended Variance() const override;
    Extended Random_value() const override;

    Extended Shape = 0;
    Extended Rate = 0;
    Extended Log_normaliser = 0;
    Extended Sampler_c1 = 0;
    Extended Sampler_c2 = 0;
};

class tT_distribution final : public tContinuous_distribution {
public:
    explicit tT_distribution(Extended df);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    Extended Density(Extended x) const override;
    Extended Cdf(Extended x) const override;
    bool Has_mean() const override;
    bool Has_variance() const override;
    Extended Mean() const override;
    Extended Variance() const override;
    Extended Random_value() const override;

    Extended Df = 0;
    Extended Log_normaliser = 0;
    Extended Rou_bound = 0;
    std::unique_ptr<tNormal_distribution> Normal_source;
    std::unique_ptr<tGamma_distribution> Gamma_source;
};

class tNon_central_t_distribution final : public tContinuous_distribution {
public:
    tNon_central_t_distribution(Extended df, Extended delta);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    Extended Density(Extended t) const override;
    Extended Cdf(Extended t) const override;
    bool Has_mean() const override;
    bool Has_variance() const override;
    Extended Mean() const override;
    Extended Variance() const override;

    Extended Df = 0;
    Extended Delta = 0;
    std::unique_ptr<tT_distribution> Central_t;

protected:
    void Cdf_and_density(Extended t, Extended& cdf, Extended& density) const override;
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
    bool In_support(Extended x) const override;
    Extended Density(Extended x) const override;
    Extended Cdf(Extended x) const override;
    Extended Upper_tail(Extended x) const;

protected:
    tChi_square_family() = default;
    // Support_lower = 0; origin_df (the numerator's for F) decides about 0.
    void Set_support(Extended origin_df);
    // P(X <= x), or P(X > x) when upper, for 0 < x <= Infinite_bound.
    virtual Extended Tail(Extended x, bool upper) const = 0;
    // The density at 0 < x <= Infinite_bound, and at 0 for origin_df = 2.
    virtual Extended Inside_density(Extended x) const = 0;
    virtual Extended Origin_density() const = 0;

private:
    Extended origin_df_ = 0;
};

class tChi_square_distribution final : public tChi_square_family {
public:
    explicit tChi_square_distribution(Extended df);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    // To a relative 1e-15 however small the quantile (the family's search
    // stops at an absolute 5e-12); only p = 0 and p = 1 give the support's ends.
    Extended Quantile(Extended p) const override;
    Extended Mean() const override;
    Extended Variance() const override;

    Extended Df = 0;

protected:
    Extended Tail(Extended x, bool upper) const override;
    Extended Inside_density(Extended x) const override;
    Extended Origin_density() const override;
};

class tF_distribution final : public tChi_square_family {
public:
    tF_distribution(Extended df1, Extended df2);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    bool Has_mean() const override;
    bool Has_variance() const override;
    Extended Mean() const override;
    Extended Variance() const override;

    Extended Df1 = 0;
    Extended Df2 = 0;

protected:
    Extended Tail(Extended x, bool upper) const override;
    Extended Inside_density(Extended x) const override;
    Extended Origin_density() const override;
};

class tNon_central_chi_square_distribution final : public tChi_square_family {
public:
    tNon_central_chi_square_distribution(Extended df, Extended noncentrality);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    Extended Mean() const override;
    Extended Variance() const override;

    Extended Df = 0;
    Extended Noncentrality = 0;

protected:
    Extended Tail(Extended x, bool upper) const override;
    Extended Inside_density(Extended x) const override;
    Extended Origin_density() const override;
};

class tNon_central_f_distribution final : public tChi_square_family {
public:
    tNon_central_f_distribution(Extended df1, Extended df2, Extended noncentrality);

    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    bool Has_mean() const override;
    bool Has_variance() const override;
    Extended Mean() const override;
    Extended Variance() const override;

    Extended Df1 = 0;
    Extended Df2 = 0;
    Extended Noncentrality = 0;

protected:
    Extended Tail(Extended x, bool upper) const override;
    Extended Inside_density(Extended x) const override;
    Extended Origin_density() const override;
};

// The noncentrality ncp >= 0 with P(F(df1, df2, ncp) <= x) = q, 0 < q <= 1;
// 0 when already the central law gives at most q. The distribution function
// falls strictly with ncp for x > 0, so the root is unique. Argument errors
// as the distribution's parameter checks (df1, df2) and Quantile's (q);
// EArgumentError(Quantile_not_bracketed) when no ncp up to Infinite_bound
// brings the distribution function down to q.
Extended Non_central_f_noncentrality(Extended x, Extended df1, Extended df2, Extended q);

} // namespace distrib
