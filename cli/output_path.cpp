// The output file check.
#include "cli/output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvanta::cli {

// Tests an output path ahead of the work, and writes a text so that the target changes only as a
// whole. Both functions use the same neighbour, the path plus ".part": the check creates and
// removes it, the write fills it, flushes it to disk and renames it over the target. The rename
// stays within one folder, which lets it replace the target in one step. Passing the check
// reserves nothing, so writeWholeFile() still reports errors of its own.
link::Result<bool> checkOutputPath(const std::string& path) {
    if (path.empty())
        return link::Error{"no file named"};
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return link::Error{path + " is a folder"};
    const auto slash = path.find_last_of('/');
    // "a.csv" gives ".", "/a.csv" gives "/" and "out/a.csv" gives "out".
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return link::Error{"folder " + folder + " does not exist"};
    // The write goes through this file and a rename: creating it is the whole test.
    const std::string temporary = path + ".part";
    // O_EXCL keeps the test from taking over, and then deleting, a .part file already there;
    // EEXIST passes for that reason.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST)
        return link::Error{"cannot write in " + folder + ": " + std::strerror(errno)};
    if (fd >= 0) {
        ::close(fd);
        ::unlink(temporary.c_str());
    }
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        return link::Error{"cannot write " + path + ": " + std::strerror(errno)};
    return true;
}

link::Result<bool> writeWholeFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".part";
    // The cause comes in by value because unlink may overwrite errno.
    const auto failed = [&](int cause) {
        ::unlink(temporary.c_str());
        return link::Error{"cannot write " + path + ": " + std::strerror(cause)};
    };
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return link::Error{"cannot write " + path + ": " + std::strerror(errno)};
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so a full disk is named as the cause.
            const int cause = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return failed(cause);
        }
        done += static_cast<std::size_t>(n);
    }
    // A file system may report a full disk only when the data reaches it.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int cause = errno;
        ::close(fd);
        return failed(cause);
    }
    if (::close(fd) != 0)
        return failed(errno);
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return failed(errno);
    return true;
}

}  // namespace orvanta::cli
