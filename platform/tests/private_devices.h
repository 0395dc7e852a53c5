#pragma once
// A /dev of the test's own. While an object lives, the process (and every
// program it starts) sees a private mount namespace whose /dev is a fresh
// tmpfs holding real null, zero, full and urandom devices and the stdin,
// stdout, stderr and fd links; a test may write to them, or find one
// replaced, without touching the machine's. The destructor returns the
// process to the machine's namespace; the private one goes with its last
// process.
//
// Needs root and a system that allows mount namespaces, and a process with a
// single thread; otherwise Unavailable() says why and nothing has changed.
// The private namespace is made a propagation island before anything is
// mounted in it, so that no mount can reach the machine's /dev.

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace test_support {

class Private_devices {
public:
    Private_devices()
    {
        if (::geteuid() != 0) {
            why = "a private /dev needs root";
            return;
        }
        machine_namespace = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
        working_folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (machine_namespace < 0 || working_folder < 0) {
            why = std::string("cannot note the current mount namespace: ") + std::strerror(errno);
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0) {
            why = std::string("no private mount namespace here: ") + std::strerror(errno);
            return;
        }
        entered = true;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why = std::string("cannot make the private mount namespace private: ") + std::strerror(errno);
            return;
        }
        if (::mount("talvern-test-dev", "/dev", "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=0755") != 0) {
            why = std::string("cannot mount a private /dev: ") + std::strerror(errno);
            return;
        }
        const struct {
            const char* name;
            unsigned minor;
        } devices[] = {{"/dev/null", 3}, {"/dev/zero", 5}, {"/dev/full", 7}, {"/dev/urandom", 9}};
        for (const auto& device : devices)
            if (::mknod(device.name, S_IFCHR | 0666, makedev(1, device.minor)) != 0 ||
                ::chmod(device.name, 0666) != 0) {
                why = std::string("cannot create ") + device.name + ": " + std::strerror(errno);
                return;
            }
        const struct {
            const char* name;
            const char* target;
        } links[] = {{"/dev/fd", "/proc/self/fd"},
                     {"/dev/stdin", "/proc/self/fd/0"},
                     {"/dev/stdout", "/proc/self/fd/1"},
                     {"/dev/stderr", "/proc/self/fd/2"}};
        for (const auto& link : links)
            if (::symlink(link.target, link.name) != 0) {
                why = std::string("cannot create ") + link.name + ": " + std::strerror(errno);
                return;
            }
    }

    ~Private_devices()
    {
        // Back in the machine's namespace, which also moves the working
        // folder to its root: take the old one back too.
        if (entered && ::setns(machine_namespace, CLONE_NEWNS) == 0) {
            [[maybe_unused]] const int ignored = ::fchdir(working_folder);
        }
        if (machine_namespace >= 0) ::close(machine_namespace);
        if (working_folder >= 0) ::close(working_folder);
    }
    Private_devices(const Private_devices&) = delete;
    Private_devices& operator=(const Private_devices&) = delete;

    // Empty when the private /dev stands; otherwise why it does not.
    const std::string& Unavailable() const { return why; }

private:
    std::string why;
    int machine_namespace = -1;
    int working_folder = -1;
    bool entered = false;
};

} // namespace test_support
