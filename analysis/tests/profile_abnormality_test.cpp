// The profile's multivariate abnormality: every figure against an independent
// computation (reference/profile_abnormality.R: R's pf, pchisq, noncentral F
// and integrate over lambda itself), the patient at the mean against the
// posterior's closed form there, k = 1 against the deficit test, raw controls
// against summary figures, near-singular covariances, and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "distrib.h"
#include "profile_abnormality.h"
#include "single_case_tests.h"

namespace {

using analysis::Matrix;
using analysis::Profile_abnormality;
using analysis::Profile_outcome;
using analysis::Profile_refusal;
using analysis::Vector;
using Reason = Profile_refusal::Reason;

// Unwraps an outcome that should be a result: a refusal is recorded as a non-fatal failure, with
// its reason as an integer. A default-constructed result is then returned, so the calling test
// goes on and its remaining checks fail against that instead of the test stopping.
Profile_abnormality Result_of(const Profile_outcome& outcome)
{
    if (const auto* refusal = std::get_if<Profile_refusal>(&outcome))
        ADD_FAILURE() << "refused with reason " << static_cast<int>(refusal->reason);
    const auto* result = std::get_if<Profile_abnormality>(&outcome);
    return result ? *result : Profile_abnormality{};
}

// Upper-tail probability of a chi-square with k degrees of freedom at x, cast to double for
// comparison with the result's figures.
double Chi_square_upper(double x, int k)
{
    return static_cast<double>(distrib::tChi_square_distribution(k).Upper_tail(x));
}

// The chi-square(k) quantile at probability p. The closed-form test below scales it to get
// posterior quantiles of lambda.
double Chi_square_quantile(double p, int k)
{
    return static_cast<double>(distrib::tChi_square_distribution(k).Quantile(p));
}

// One row of the independent computation: the inputs lambda0, k and n, and the ten figures it
// produced for them.
struct Reference_case {
    double lambda0;
    int k, n;
    double figures[10]; // T2, F, p_F, p_chi2, p_D, p_D_lo, p_D_hi, p_MD, p_MD_lo, p_MD_hi
};

// Output of reference/profile_abnormality.R.
const Reference_case Reference_cases[] = {
    {0.40000000000000002, 4, 24, {0.38400000000000006, 0.083478260869565238, 0.98655992588572861, 0.98102842195382545, 0.99490413159355484, 0.92612406386564161, 1, 0.9741898656935094, 0.87369751802689521, 0.99859163127500317}},
    {0.5, 1, 5, {0.41666666666666669, 0.41666666666666669, 0.55376675475269588, 0.42919530044034926, 0.51202983149280867, 0.094698464261976784, 1, 0.51202983149280867, 0.094698464261976784, 0.97320616056269993}},
    {3.2000000000000002, 1, 30, {3.096774193548387, 3.096774193548387, 0.088994127143609769, 0.068845044607520015, 0.076686826579772355, 0.018075555012184531, 0.22957626810935547, 0.076686826579772355, 0.018075555012184531, 0.22957626810935547}},
    {1, 2, 10, {0.90909090909090906, 0.40404040404040403, 0.68051043113263576, 0.57375342073743285, 0.69626192966009803, 0.25350625434792923, 1, 0.64302696384161373, 0.25350625434792923, 0.95652315335338411}},
    {6, 2, 50, {5.882352941176471, 2.8811524609843939, 0.065814348090696473, 0.046830316852419597, 0.055544339504276133, 0.011979846986523893, 0.17784535992233844, 0.055544339504276133, 0.011979846986523893, 0.17784535992233844}},
    {9.5, 4, 12, {8.7692307692307701, 1.5944055944055946, 0.26593044668435656, 0.034728112919817478, 0.19072326903339876, 0.0033791269519537464, 0.86245480430747823, 0.19072326903339876, 0.0033791269519537464, 0.81139777207611652}},
    {2, 4, 100, {1.9801980198019802, 0.48004800480048004, 0.75030275387055978, 0.73204299126352912, 0.75459232896150708, 0.60009949785402084, 0.87635653701499949, 0.74311004388948487, 0.5907904954806501, 0.86537100028122582}},
    {25, 10, 40, {24.390243902439025, 1.876172607879925, 0.089267899219944311, 0.004254196644259441, 0.045822104109582908, 0.00075576612980914266, 0.41927772704640409, 0.045822104109582908, 0.00075576612980914266, 0.41927772704640409}},
    {12, 10, 1000, {11.988011988011989, 1.1880011880011883, 0.29474676401473332, 0.28425338541531009, 0.29349779178605301, 0.22144957350083294, 0.3751177831570876, 0.29349779178605301, 0.22144957350083294, 0.3751177831570876}},
    {40, 4, 1000, {39.960039960039957, 9.9600099600099607, 6.6335658809793219e-08, 4.2466738024825664e-08, 4.6477530021778789e-08, 7.9788590179447995e-09, 2.4314802303670599e-07, 4.6477530021778789e-08, 7.9788590179447995e-09, 2.4314802303670599e-07}},
    {0.050000000000000003, 2, 1000, {0.049950049950049952, 0.024950024950024952, 0.97535926276895735, 0.97528550517876933, 0.9758361631896415, 0.96041657577178874, 0.987592443238686, 0.97485896548116446, 0.95934438676574429, 0.98674802981984044}},
    {60, 10, 200, {59.701492537313435, 5.7001425035625894, 1.8444475480402775e-07, 3.1779892239966525e-09, 1.3088441763694162e-08, 5.4758414914785213e-11, 1.3593382473037265e-06, 1.3088441763694162e-08, 5.4758414914785213e-11, 1.3593382473037265e-06}},
    {1.5, 4, 5, {1.25, 0.078125, 0.97678484200872784, 0.75873590168629812, 1, 0.71574016712159338, 1, 0.84160707537271895, 0.34481735993366713, 0.99472385908640515}},
    {3, 10, 11, {2.75, 0.0275, 0.99987310250363837, 0.97345702537420742, 1, 0.99982426869740404, 1, 0.98531242431233068, 0.80942612599036246, 0.99982474232785212}},
    {200, 1, 5, {166.66666666666666, 166.66666666666666, 0.00020762453172577279, 2.5968070393401867e-56, 2.1214382143032476e-38, 1.5395653713625631e-123, 1.113276006310614e-06, 2.1214382143032476e-38, 1.5395653713625631e-123, 1.113276006310614e-06}},
    {800, 2, 1000, {799.20079920079922, 399.2003992003992, 4.1583748593256984e-128, 1.2832626504759103e-174, 3.7338587386686843e-174, 7.6429188350586285e-190, 2.3410041817633199e-159, 3.7338587386686843e-174, 7.6429188350586285e-190, 2.3410041817633199e-159}},
    {50, 10, 5000, {49.990001999600082, 4.9900001996000087, 3.0408063545629292e-07, 2.6578028372574419e-07, 2.782650867509444e-07, 1.1782733168590641e-07, 6.3903936258907425e-07, 2.782650867509444e-07, 1.1782733168590641e-07, 6.3903936258907425e-07}},
};

// Each reference row goes through Profile_from_index and is compared figure by figure, with
// relative tolerances. The structural facts that hold for every row are checked as well.
TEST(Profile_abnormality, MatchesTheIndependentComputation)
{
    for (const auto& c : Reference_cases) {
        SCOPED_TRACE(testing::Message() << "lambda0 " << c.lambda0 << ", k " << c.k << ", n " << c.n);
        const auto r = Result_of(analysis::Profile_from_index(c.lambda0, c.k, c.n));
        // The order here must match the order of figures in Reference_case, since the two are
        // compared by position.
        const double actual[10] = {r.T2, r.F, r.p_F, r.p_chi2, r.p_D, r.p_D_lo, r.p_D_hi, r.p_MD, r.p_MD_lo, r.p_MD_hi};
        // The noncentral F of R holds about 1e-9; the posterior's quadratures
        // agree to about 1e-8 in the quantiles. A percentage's relative error
        // grows with the index it is the chi-square tail of (about -log p).
        const double tolerance[10] = {1e-14, 1e-14, 1e-10, 1e-10, 1e-7, 1e-7, 1e-7, 1e-6, 1e-6, 1e-6};
        for (int i = 0; i < 10; ++i) {
            // Only the posterior figures (index 4 onwards) widen with the tail. For p = 1e-174,
            // -log p is about 400.6, so the relative tolerance of 1e-7 becomes about 4e-5. Figures
            // near 1 keep their base tolerance because fmax floors the growth at 1.
            const double growth = i >= 4 ? std::fmax(1, -std::log(c.figures[i])) : 1;
            EXPECT_NEAR(actual[i], c.figures[i], tolerance[i] * growth * c.figures[i]) << "figure " << i;
        }
        // The F reference has k and n - k degrees of freedom. For example, k 4 and n 24 give F(4,
        // 20).
        EXPECT_EQ(r.df1, c.k);
        EXPECT_EQ(r.df2, c.n - c.k);
        EXPECT_DOUBLE_EQ(r.distance, std::sqrt(c.lambda0));
        // The median-based figure never exceeds the point estimate, and each interval brackets its
        // estimate. Every row in the table shows both.
        EXPECT_LE(r.p_MD, r.p_D);
        EXPECT_LE(r.p_D_lo, r.p_D);
        EXPECT_LE(r.p_D, r.p_D_hi);
    }
}

TEST(Profile_abnormality, PublishedExampleGivesAbout995)
{
    // Reference row one gives 0.99490 for these inputs, which lies within 0.0005 of 0.995.
    const auto r = Result_of(analysis::Profile_from_index(0.4, 4, 24));
    EXPECT_NEAR(r.p_D, 0.995, 0.0005);
}

// At F0 = 0 the likelihood is exp(-n lambda / 2), so the posterior is the
// prior's chi-square(k) shrunk by n + 1.
TEST(Profile_abnormality, PatientAtTheMeanHasTheClosedFormPosterior)
{
    // n starts at k + 1, the fewest controls that are not refused (n = k is refused below).
    for (const int k : {1, 2, 4, 10}) {
        for (const int n : {k + 1, 24, 1000}) {
            SCOPED_TRACE(testing::Message() << "k " << k << ", n " << n);
            // The patient's scores equal the control means, so the index is exactly 0. The SDs and
            // the identity correlations then do not matter.
            Vector at_mean(k, 50.0);
            const auto r = Result_of(analysis::Profile_from_summary(at_mean, n, at_mean, Vector(k, 10.0),
                                                                     Matrix::Identity(k)));
            EXPECT_EQ(r.lambda, 0);
            // With a zero index every tail figure is exactly 1, not just close to it.
            for (const double p : {r.p_F, r.p_chi2, r.p_D, r.p_D_lo, r.p_D_hi}) EXPECT_EQ(p, 1);
            const double shrink = n + 1.0;
            // The median of the posterior of lambda is the chi-square(k) median divided by n + 1.
            // For k 1 and n 24, that is about 0.4549 / 25 = 0.0182, and p_MD is the chi-square
            // tail there.
            EXPECT_NEAR(r.p_MD, Chi_square_upper(Chi_square_quantile(0.5, k) / shrink, k), 1e-8);
            // The limits cross over: the 97.5% quantile of lambda gives the lower p, and the 2.5%
            // quantile gives the upper p, because the tail falls as lambda grows.
            EXPECT_NEAR(r.p_MD_lo, Chi_square_upper(Chi_square_quantile(0.975, k) / shrink, k), 1e-8);
            EXPECT_NEAR(r.p_MD_hi, Chi_square_upper(Chi_square_quantile(0.025, k) / shrink, k), 1e-8);
        }
    }
}

// With one test the profile is the deficit test, its p two-tailed.
TEST(Profile_abnormality, OneTestIsTheTwoTailedDeficitTest)
{
    struct Case {
        double score, mean, sd;
        int n;
    };
    // The cases cover a patient below the mean, one above it, an extreme z of -3.5 with many
    // controls, and one barely below the mean with few controls. Together they exercise both
    // branches of the two-tailed conversion.
    for (const Case c : {Case{70, 100, 15, 5}, Case{112, 100, 15, 20}, Case{-3.5, 0, 1, 1000}, Case{99, 100, 15, 8}}) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << ", n " << c.n);
        const auto deficit = analysis::Deficit_test(c.score, c.mean, c.sd, c.n);
        // The deficit test's p is one-tailed, and doubling its smaller side makes it two-tailed. A
        // p of 0.03 gives 0.06, and a p of 0.8 gives 2 × 0.2 = 0.4.
        const double two_tailed = 2 * std::fmin(deficit.p, 1 - deficit.p);
        const auto r = Result_of(analysis::Profile_from_summary({c.score}, c.n, {c.mean}, {c.sd}, Matrix::Identity(1)));
        // The deficit test's p holds about 1e-9 absolute (this p agrees
        // with R's pt to 1e-16).
        EXPECT_NEAR(r.p_F, two_tailed, 1e-9);
        // With one test, Hotelling's F equals the square of the deficit test's t. The tolerance is
        // relative to F.
        EXPECT_NEAR(r.F, deficit.t * deficit.t, 1e-12 * r.F);
    }
}

TEST(Profile_abnormality, RawControlsAgreeWithTheirSummary)
{
    // Seven controls on three tests whose scales differ by two orders of magnitude. The first
    // column sits near 1000 with a small spread, which strains a naive one-pass covariance.
    const std::vector<Vector> controls = {{1012, 20.5, 3}, {1015, 22.0, 5}, {1009, 19.0, 4}, {1020, 25.5, 6},
                                          {1011, 21.0, 2}, {1017, 23.5, 7}, {1013, 20.0, 5}};
    // The patient is low on the first and third tests and high on the second.
    const Vector patient = {1001, 24.0, 1};
    const auto raw = Result_of(analysis::Profile_from_controls(patient, controls));

    // The covariance by hand, in the textbook two-pass form.
    const int k = 3, n = static_cast<int>(controls.size());
    Vector means(k, 0);
    for (const auto& row : controls)
        for (int i = 0; i < k; ++i) means[i] += row[i] / n;
    Matrix covariance(k, k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            double sum = 0;
            for (const auto& row : controls) sum += (row[i] - means[i]) * (row[j] - means[j]);
            // The n - 1 divisor gives the sample covariance. The summary route has to be fed the
            // same estimate for its lambda to match.
            covariance(i, j) = sum / (n - 1);
        }
    Vector sds(k);
    Matrix correlations(k, k);
    // The SDs and correlations are split back out of the covariance, because Profile_from_summary
    // takes them separately and rebuilds the covariance.
    for (int i = 0; i < k; ++i) sds[i] = std::sqrt(covariance(i, i));
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) correlations(i, j) = covariance(i, j) / (sds[i] * sds[j]);
    const auto summary = Result_of(analysis::Profile_from_summary(patient, n, means, sds, correlations));
    // lambda is compared relative to its size, and p_D absolutely.
    EXPECT_NEAR(raw.lambda, summary.lambda, 1e-10 * summary.lambda);
    EXPECT_NEAR(raw.p_D, summary.p_D, 1e-9);
    // With raw controls, n is the number of rows and k the length of the patient's vector.
    EXPECT_EQ(raw.n, n);
    EXPECT_EQ(raw.k, k);
}

// Two tests correlated r: lambda0 = (z1^2 - 2 r z1 z2 + z2^2) / (1 - r^2).
TEST(Profile_abnormality, NearSingularCovarianceKeepsTheIndex)
{
    // As r nears 1 the matrix nears singular. At r = 0.999999 its condition is about 2e6.
    for (const double r : {0.9, 0.999, 0.999999}) {
        // The pairs lie along the correlation, against it, and nearly along it. Against it, the
        // index grows like 1 / (1 - r).
        for (const Vector& z : {Vector{1, 1}, Vector{1, -1}, Vector{2, 1.9}}) {
            SCOPED_TRACE(testing::Message() << "r " << r << ", z " << z[0] << " " << z[1]);
            Matrix correlations = Matrix::Identity(2);
            correlations(0, 1) = correlations(1, 0) = r;
            const auto result = Result_of(analysis::Profile_from_summary(
                {100 + 15 * z[0], 10 + 3 * z[1]}, 30, {100, 10}, {15, 3}, correlations));
            // For r 0.9 and z (1, 1), this is (1 - 1.8 + 1) / 0.19 ≈ 1.053. For z (1, -1), it is
            // (2 + 1.8) / 0.19 = 20.
            const double expected = (z[0] * z[0] - 2 * r * z[0] * z[1] + z[1] * z[1]) / (1 - r * r);
            // Cholesky of a matrix of condition about 2 / (1 - r) loses that many digits.
            EXPECT_NEAR(result.lambda, expected, 1e-12 * expected * 2 / (1 - r));
        }
    }
}

TEST(Profile_abnormality, KnownPopulationIsTheChiSquareTail)
{
    analysis::Profile_options options;
    // With the population known, n = 0 is accepted below, although the summary routes refuse n =
    // k.
    options.population_known = true;
    // 9.49 lies just above the 95th percentile of chi-square(4), which is about 9.488, so the tail
    // is about 0.05.
    const auto r = Result_of(analysis::Profile_from_index(9.49, 4, 0, options));
    EXPECT_NEAR(r.p_chi2, 0.05, 1e-4);
    // With no sampling uncertainty, the point estimates and interval limits all collapse to the
    // chi-square tail exactly.
    for (const double p : {r.p_D, r.p_D_lo, r.p_D_hi, r.p_MD, r.p_MD_lo, r.p_MD_hi}) EXPECT_EQ(p, r.p_chi2);
    // The F-based figures have no meaning without a control sample, so they come back NaN rather
    // than 0.
    EXPECT_TRUE(std::isnan(r.p_F));
    EXPECT_TRUE(std::isnan(r.T2));
}

TEST(Profile_abnormality, ExtremeProfileGivesZeroNotAFault)
{
    // An index of 1e7 drives every tail below the smallest double. Result_of would flag a refusal,
    // so this checks that the result is an exact 0 instead.
    const auto r = Result_of(analysis::Profile_from_index(1e7, 2, 1000));
    EXPECT_EQ(r.p_D, 0);
    EXPECT_EQ(r.p_MD, 0);
    EXPECT_EQ(r.p_chi2, 0);
}

TEST(Profile_abnormality, RefusesWithTheFaultNamed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // All ones: the correlation between the two tests is 1, so the matrix has rank 1.
    Matrix singular(2, 2, 1.0); // two tests that are one
    Matrix not_positive = Matrix::Identity(2);
    // A correlation of 1.2 is out of range, and the matrix has eigenvalue 1 - 1.2 = -0.2.
    not_positive(0, 1) = not_positive(1, 0) = 1.2;
    struct Case {
        const char* what;
        Profile_outcome outcome;
        Profile_refusal expected;
    };
    // Each expected refusal lists the reason, the zero-based position at fault (or -1 when no
    // single entry is at fault), then k and n. The second score gives position 1, and the control
    // {3, NaN} is row 2. A zero SD or a constant control column makes the covariance singular, so
    // both are refused under the same reason as a singular correlation matrix.
    const Case cases[] = {
        {"no tests", analysis::Profile_from_index(1, 0, 10), {Reason::too_few_tests, -1, 0, 10}},
        {"n = k", analysis::Profile_from_index(1, 3, 3), {Reason::too_few_controls, -1, 3, 3}},
        {"negative index", analysis::Profile_from_index(-0.5, 2, 10), {Reason::invalid_index, -1, 2, 10}},
        {"NaN index", analysis::Profile_from_index(nan, 2, 10), {Reason::invalid_index, -1, 2, 10}},
        {"missing second score", analysis::Profile_from_summary({1, nan, 3}, 10, {0, 0, 0}, {1, 1, 1},
                                                                 Matrix::Identity(3)),
         {Reason::missing_score, 1, 3, 10}},
        {"singular", analysis::Profile_from_summary({1, 2}, 10, {0, 0}, {1, 1}, singular),
         {Reason::covariance_not_positive_definite, -1, 2, 10}},
        {"not positive definite", analysis::Profile_from_summary({1, 2}, 10, {0, 0}, {1, 1}, not_positive),
         {Reason::covariance_not_positive_definite, -1, 2, 10}},
        {"zero SD", analysis::Profile_from_summary({1, 2}, 10, {0, 0}, {1, 0}, Matrix::Identity(2)),
         {Reason::covariance_not_positive_definite, -1, 2, 10}},
        {"raw controls, n = k", analysis::Profile_from_controls({1, 2}, {{1, 2}, {2, 3}}),
         {Reason::too_few_controls, -1, 2, 2}},
        {"control with a gap", analysis::Profile_from_controls({1, 2}, {{1, 2}, {2, 3}, {3, nan}, {4, 1}}),
         {Reason::missing_control_value, 2, 2, 4}},
        {"constant control column", analysis::Profile_from_controls({1, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}),
         {Reason::covariance_not_positive_definite, -1, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* refusal = std::get_if<Profile_refusal>(&c.outcome);
        // An outcome that is not a refusal ends the whole test here, so it is never dereferenced.
        // Any later cases then go unchecked.
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(*refusal, c.expected);
    }
}

} // namespace
