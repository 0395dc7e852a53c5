#include "temporary_files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A process writes at most a table and a report at once; a few more slots
// leave room for a writer on another thread.
constexpr int Slot_count = 16;

enum Slot_state : int { free_slot, filling, registered };

struct Slot {
    std::atomic<int> state{free_slot};
    char path[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only read lock-free atomics");

Slot slots[Slot_count];

// ".tmp-", a process number and a file number, each at most ten digits, and
// the dash between them.
constexpr size_t Suffix_room = 5 + 10 + 1 + 10;

// The process number of a name PREFIX PID-N, or 0 when the rest is not
// of that form.
long Writer_of(std::string_view rest)
{
    long pid = 0;
    size_t i = 0;
    for (; i < rest.size() && i < 10 && rest[i] >= '0' && rest[i] <= '9'; ++i) pid = pid * 10 + (rest[i] - '0');
    if (i == 0 || i == rest.size() || rest[i] != '-' || pid > INT_MAX) return 0;
    const std::string_view number = rest.substr(i + 1);
    if (number.empty() || number.size() > 10) return 0;
    for (const char c : number)
        if (c < '0' || c > '9') return 0;
    return pid;
}

bool Process_is_gone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

} // namespace

int Register_temporary_file(const std::string& path)
{
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < Slot_count; ++i) {
        int expected = free_slot;
        if (!slots[i].state.compare_exchange_strong(expected, filling)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        // Only a complete name becomes visible to the handler.
        slots[i].state.store(registered);
        return i;
    }
    return -1;
}

void Forget_temporary_file(int slot)
{
    if (slot >= 0 && slot < Slot_count) slots[slot].state.store(free_slot);
}

void Remove_temporary_files_now() noexcept
{
    for (auto& slot : slots)
        if (slot.state.load() == registered) ::unlink(slot.path);
}

std::string Temporary_prefix(const std::string& destination)
{
    const auto slash = destination.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t room = NAME_MAX - Suffix_room;
    const size_t length = destination.size() - start;
    return destination.substr(0, start + (length > room ? room : length)) + ".tmp-";
}

std::string Temporary_name(const std::string& prefix, long pid, unsigned number)
{
    return prefix + std::to_string(pid) + "-" + std::to_string(number);
}

void Remove_stale_temporary_files(const std::string& prefix)
{
    const auto slash = prefix.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : prefix.substr(0, slash);
    const std::string start = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return;
    const int folder_fd = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(start)) continue;
        const long pid = Writer_of(name.substr(start.size()));
        if (pid <= 0 || !Process_is_gone(pid)) continue;
        struct stat info;
        if (::fstatat(folder_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        ::unlinkat(folder_fd, entry->d_name, 0);
    }
    ::closedir(directory);
}

} // namespace platform
