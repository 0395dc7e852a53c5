/*
 * Classifies the power tests, derives each test's expected effect in standard deviations, and
 * checks a question before any power is computed. Check_question does the range and finiteness
 * checks first and only then calls Standardized_effect, so that every division and square root
 * there gets a positive argument.
 */
#include "power_types.h"

#include <cmath>

namespace analysis {

namespace {

void Raise_if(bool failed, const std::string& what)
{
    if (failed) throw EPower_argument_error(what);
}

void Check_finite(double value, const std::string& name)
{
    // std::isfinite rejects NaN as well as both infinities.
    Raise_if(!std::isfinite(value), "the " + name + " is not a finite number");
}

} // namespace

bool Is_two_task(Power_test test)
{
    return test == Power_test::unstandardized_difference || test == Power_test::revised_standardized_difference ||
           test == Power_test::bayesian_standardized_difference;
}

bool Is_simulated(Power_test test)
{
    // Only the deficit and unstandardized difference tests are computed exactly; every other
    // enumerator counts as simulated.
    return test != Power_test::deficit && test != Power_test::unstandardized_difference;
}

bool Has_covariate(Power_test test) { return test == Power_test::bayesian_covariate_deficit; }

int Smallest_n(Power_test test) { return Is_two_task(test) || Has_covariate(test) ? 3 : 2; }

double Predicted_from_covariate(const Power_question& q)
{
    // Example: mean_x 100, sd_x 15, covariate_r 0.5 and a covariate one SD above its mean give 100
    // + 0.5 * 15 * 1 = 107.5.
    return q.mean_x + q.covariate_r * q.sd_x * (q.case_covariate - q.covariate_mean) / q.covariate_sd;
}

double Standardized_effect(const Power_question& q)
{
    const double dx = q.case_x - q.mean_x;
    const double dy = q.case_y - q.mean_y;
    switch (q.test) {
    case Power_test::deficit:
    case Power_test::bayesian_deficit:
        return dx / q.sd_x;
    case Power_test::bayesian_covariate_deficit:
        // (1 - r)(1 + r) is 1 - r^2, formed so that it keeps its digits near |r| = 1. Example:
        // case 92.5 against a predicted 107.5 with r 0.5 gives -15 / 12.99 = -1.155.
        return (q.case_x - Predicted_from_covariate(q)) /
               (q.sd_x * std::sqrt((1 - q.covariate_r) * (1 + q.covariate_r)));
    case Power_test::unstandardized_difference:
        return (dx - dy) / std::sqrt(q.sd_x * q.sd_x + q.sd_y * q.sd_y - 2 * q.r * q.sd_x * q.sd_y);
    case Power_test::revised_standardized_difference:
    case Power_test::bayesian_standardized_difference:
        // These break out of the switch to the shared formula below. Example: zX -2, zY 0 and r
        // 0.5 give -2 / sqrt(1) = -2.
        break;
    }
    return (dx / q.sd_x - dy / q.sd_y) / std::sqrt(2 - 2 * q.r);
}

void Check_question(const Power_question& q)
{
    Raise_if(!(q.alpha > 0 && q.alpha < 1), "the level alpha must lie between 0 and 1");
    Check_finite(q.case_x, "patient's expected score");
    Check_finite(q.mean_x, "population mean");
    // The negated test also refuses NaN, since every comparison with NaN is false.
    Raise_if(!(q.sd_x > 0) || !std::isfinite(q.sd_x), "the standard deviation must be a positive finite number");
    if (Is_two_task(q.test)) {
        Check_finite(q.case_y, "patient's expected score");
        Check_finite(q.mean_y, "population mean");
        Raise_if(!(q.sd_y > 0) || !std::isfinite(q.sd_y), "the standard deviation must be a positive finite number");
        // Excluding ±1 keeps 2 - 2r and the difference scores' variance positive.
        Raise_if(!(q.r > -1 && q.r < 1), "the correlation must lie between -1 and +1");
    }
    if (Has_covariate(q.test)) {
        Check_finite(q.case_covariate, "patient's covariate");
        Check_finite(q.covariate_mean, "covariate's population mean");
        Raise_if(!(q.covariate_sd > 0) || !std::isfinite(q.covariate_sd),
                 "the covariate's standard deviation must be a positive finite number");
        Raise_if(!(q.covariate_r > -1 && q.covariate_r < 1),
                 "the correlation of the task and the covariate must lie between -1 and +1");
        Raise_if(!(std::fabs((q.case_covariate - q.covariate_mean) / q.covariate_sd) <= Max_effect),
                 "the patient's covariate must lie within " + std::to_string(static_cast<int>(Max_effect)) +
                     " standard deviations of the population");
    }
    const double effect = Standardized_effect(q);
    // Written negated so that a NaN effect is refused too, and so is an infinite one from huge
    // finite figures.
    Raise_if(!(std::fabs(effect) <= Max_effect),
             "the expected effect must lie within " + std::to_string(static_cast<int>(Max_effect)) +
                 " standard deviations of the population");
}

} // namespace analysis
