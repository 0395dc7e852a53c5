#pragma once
// A simulation's blocks shared out among threads: each thread takes the next
// block in turn, so which thread draws which block does not matter to a
// result built from per-block streams. The calling thread works too and is
// the one that reports progress. The first failure stops the others and is
// rethrown once all have ended.

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace analysis {

// Calls work(take, report) on each thread; take() gives the next block
// (0 .. blocks - 1), or -1 once none is left or another thread has failed.
// threads 0 means one per core; never more than 256 nor one per block.
template <class Work>
void Run_shared_blocks(long blocks, int threads, Work&& work)
{
    constexpr int Max_threads = 256;
    std::atomic<long> next_block{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto take = [&]() -> long {
        if (stop) return -1;
        const long block = next_block++;
        return block < blocks ? block : -1;
    };
    const auto run = [&](bool report) {
        try {
            work(take, report);
        } catch (...) {
            const std::lock_guard guard(failure_lock);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
    };
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    threads = static_cast<int>(std::clamp<long>(threads, 1, std::min<long>(Max_threads, blocks)));
    {
        std::vector<std::jthread> helpers;
        for (int i = 1; i < threads; ++i) helpers.emplace_back(run, false);
        run(true);
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace analysis
