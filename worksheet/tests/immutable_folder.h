#pragma once
// A folder made read-only for the length of a test.

#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Root passes every permission check, but not the immutable attribute of the
// folder: inside it no file can be created or deleted.
class Immutable_folder {
public:
    explicit Immutable_folder(const std::string& folder) : descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY))
    {
        set = descriptor >= 0 && Set_flag(true);
    }
    ~Immutable_folder()
    {
        if (set) Set_flag(false);
        if (descriptor >= 0) close(descriptor);
    }
    bool set = false;

private:
    bool Set_flag(bool on)
    {
        int flags = 0;
        if (ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0) return false;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        return ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    int descriptor;
};
