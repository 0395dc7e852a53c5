#pragma once
// The alternative hypothesis of a test of one score: a deficit is a low
// score (less); where higher is worse, greater. The covariate tests and the
// power calculations share it.

namespace analysis {

enum class Alternative { less, greater, two_sided };

} // namespace analysis
