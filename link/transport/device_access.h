// Whether this user can open a device node now, and the words for it.
#pragma once

#include <string>

namespace orvanta::link {

enum class Access {
    Free,      // opens
    Denied,    // exists, but this user may not open it
    Busy,      // another program holds it (exclusively, or by a lock file of a live process)
    Absent,    // no such device
    NotAPort,  // opens, but is no terminal (or a /dev/ttyS* with no UART behind it)
    Other,     // does not open for another reason
};

// The words `orvanta-cli readers` shows for an access state: "free", "permission denied", ...
const char* accessWord(Access access);

// The Access an open() that failed with `error` (errno) stands for.
Access accessOfErrno(int error);

// Whether this user may read and write the node at `path` (its mode and ACL), without opening it.
Access fileAccess(const std::string& path);

}  // namespace orvanta::link
