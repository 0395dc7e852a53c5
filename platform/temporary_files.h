#pragma once
// The temporary files a process has open at this moment, so that a signal
// that ends it can remove them: the handler may call only async-signal-safe
// functions, so the names sit in fixed slots that it reads without locks or
// allocation. Register a name before the file is created, forget it once the
// file is renamed or removed.

#include <string>

namespace platform {

// Takes a slot for path. Returns its number, or -1 when every slot is taken
// or the name is too long; the file is then simply not removed by a signal.
int Register_temporary_file(const std::string& path);
// Frees the slot (a number of -1 is ignored).
void Forget_temporary_file(int slot);
// Unlinks every registered file. Async-signal-safe; the slots stay taken.
void Remove_temporary_files_now() noexcept;

} // namespace platform
