#include "temporary_files.h"

#include <atomic>
#include <climits>
#include <cstring>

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

} // namespace platform
