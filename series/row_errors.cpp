/*
 * Turns the exception being handled into the reason text of a failed row.
 */
#include "row_errors.h"

#include "bayesian_tests.h"
#include "confidence_limits.h"
#include "covariate_model.h"
#include "distrib.h"

namespace series {

std::string Limits_out_of_range_reason()
{
    return "the confidence limits cannot be computed for these scores (the search for the "
           "noncentrality parameter would leave -32768 to 32768)";
}

std::string Row_error_or_rethrow()
{
    // Must be called from inside a catch handler. The bare throw rethrows the current exception,
    // and any type not listed below leaves this function unchanged. Outside a handler it calls
    // std::terminate.
    try {
        throw;
    } catch (const analysis::ESearch_range_error&) {
        return Limits_out_of_range_reason();
    } catch (const analysis::EBayesian_argument_error& e) {
        return e.what();
    } catch (const analysis::ECovariate_model_error& e) {
        return e.what();
    } catch (const distrib::EArgumentError& e) {
        return e.what();
    } catch (const distrib::EMath_error& e) {
        return e.what();
    }
}

} // namespace series
