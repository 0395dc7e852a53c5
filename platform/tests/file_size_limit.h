#pragma once
// A small disk for tests: while an object lives, no file of the process may
// grow beyond the given size, as under "ulimit -f". A write past it fails
// with EFBIG, as on a full disk, instead of ending the process.

#include <csignal>

#include <sys/resource.h>

namespace test_support {

class File_size_limit {
public:
    explicit File_size_limit(rlim_t bytes)
    {
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_limit);
        // Only the soft limit drops, so that the old one can be restored
        // without privileges.
        const rlimit limit{bytes, old_limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~File_size_limit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);
    }
    File_size_limit(const File_size_limit&) = delete;
    File_size_limit& operator=(const File_size_limit&) = delete;

private:
    rlimit old_limit{};
    void (*old_handler)(int) = nullptr;
};

} // namespace test_support
