/*
 * Holds the dissociation table's two column lists and the names its cells give the test and the
 * prior. Both lists are function statics built once and returned by reference, so a caller may
 * keep the reference.
 */
#include "dissociation_columns.h"

#include "test_descriptors.h"

namespace series {

const std::vector<std::string>& Column_names(bool extras)
{
    static const std::vector<std::string> core = {
        "id",  "zX",      "zY",      "test", "t",  "df",   "p_two_tailed", "pct",     "pct_lo",  "pct_hi",  "tX",
        "pX",  "pctX",    "pctX_lo", "pctX_hi", "tY", "pY", "pctY",         "pctY_lo", "pctY_hi", "verdict", "error",
    };
    static const std::vector<std::string> with_extras = [] {
        // Copies all of core except the final error, so the extras come before error, which the
        // extras' list ends with: 22 names in core, 49 with extras.
        std::vector<std::string> names(core.begin(), core.end() - 1);
        names.insert(names.end(), {
            "zccX",        "zccX_lo",     "zccX_hi",     "zccY",        "zccY_lo",     "zccY_hi",  "btd_pX",
            "btd_pctX",    "btd_pctX_lo", "btd_pctX_hi", "btd_zccX_lo", "btd_zccX_hi", "btd_pY",   "btd_pctY",
            "btd_pctY_lo", "btd_pctY_hi", "btd_zccY_lo", "btd_zccY_hi", "zdcc",        "zdcc_lo",  "zdcc_hi",
            "bsdt_p",      "bsdt_pct",    "bsdt_pct_lo", "bsdt_pct_hi", "draws",       "seed",     "error",
        });
        return names;
    }();
    return extras ? with_extras : core;
}

// The name comes from the test's descriptor.
std::string Test_name(analysis::Difference_test test) { return analysis::Descriptor_of(test).name; }

std::string Prior_name(analysis::Prior prior)
{
    // Any prior other than calibrated is named standard.
    return prior == analysis::Prior::calibrated ? "calibrated" : "standard";
}

} // namespace series
