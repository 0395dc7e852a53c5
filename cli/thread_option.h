#pragma once
// The largest --threads any subcommand takes; a run uses at most the
// machine's cores (series::Ordered_pool::Threads_used).

#include <cstdint>

namespace cli {

inline constexpr std::uint64_t Max_threads_option = 1024;

} // namespace cli
