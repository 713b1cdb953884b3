// Device access from the system's error numbers and the node's permissions.
#include "link/transport/device_access.h"

#include <unistd.h>

#include <cerrno>

namespace orvanta::link {

// Turns failed device access into an Access value, and that value into words. fileAccess asks the
// system about a path and hands errno to accessOfErrno, which callers with a saved error number
// use directly.
const char* accessWord(Access access) {
    switch (access) {
        case Access::Free:
            return "free";
        case Access::Denied:
            return "permission denied";
        case Access::Busy:
            return "busy";
        case Access::Absent:
            return "not present";
        case Access::NotAPort:
            return "not a serial port";
        case Access::Other:
            return "cannot be opened";
    }
    return "";
}

Access accessOfErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return Access::Denied;
        case EBUSY:
            return Access::Busy;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return Access::Absent;
        default:
            // Also the result for 0, which makes HidReader::reopen() check the node's permissions
            // instead.
            return Access::Other;
    }
}

Access fileAccess(const std::string& path) {
    // access() checks the real user and group ids, not the effective ones.
    return ::access(path.c_str(), R_OK | W_OK) == 0 ? Access::Free : accessOfErrno(errno);
}

}  // namespace orvanta::link
