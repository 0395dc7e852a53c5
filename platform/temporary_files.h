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

// The temporary files of a destination are named PREFIX PID-N: PREFIX is
// the destination's path with ".tmp-" added, its last name cut short where
// needed so that the whole temporary name stays within the file system's
// limit on one name, PID is the writing process and N counts its files.
std::string Temporary_prefix(const std::string& destination);
std::string Temporary_name(const std::string& prefix, long pid, unsigned number);

// Removes what a writer killed outright (SIGKILL, a power cut) left behind:
// the files PREFIX PID-N of this user whose process no longer exists. A
// process that exists, or that this user may not signal, keeps its files.
// Processes are known on this machine and in this process namespace only,
// so a folder that writers of other machines share may lose a live file;
// that writer's rename then fails and its destination stays as it was.
void Remove_stale_temporary_files(const std::string& prefix);

} // namespace platform
