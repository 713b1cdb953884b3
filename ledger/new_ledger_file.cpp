// A new SQLite ledger file, made beside its path and linked into place whole.
#include "ledger/new_ledger_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ledger/ledger.h"
#include "ledger/sqlite_link.h"

namespace orvanta::ledger {
namespace {

namespace fs = std::filesystem;

// The error text with the hidden file's name replaced by the ledger's own.
std::string naming(std::string text, const std::string& hidden, const std::string& path) {
    for (std::size_t at = text.find(hidden); at != std::string::npos;
         at = text.find(hidden, at + path.size()))
        text.replace(at, hidden.size(), path);
    return text;
}

void removeHidden(const std::string& hidden) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((hidden + suffix).c_str());
}

// A name of its own in the folder, made with the permissions a new file gets here.
link::Result<std::string> hiddenFile(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const fs::path target(path);
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name =
            (target.parent_path() / ("." + target.filename().string() + ".new-" +
                                     std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                .string();
        const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            return link::Error{path + ": " + std::strerror(errno)};
    }
    return link::Error{path + ": no free name beside it for the new ledger"};
}

// The folder's entry for the new file reaches the disk, as the file's contents did.
void syncFolder(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

link::Result<bool> makeLedgerFile(const std::string& path, int timeoutMs) {
    auto hidden = hiddenFile(path);
    if (!hidden)
        return link::Error{hidden.error()};
    const std::string& name = *hidden;
    {
        auto sql = openSqlite(name, timeoutMs, SqliteOpen::Existing);
        if (!sql) {
            removeHidden(name);
            return link::Error{naming(sql.error(), name, path)};
        }
        auto made = Ledger::open(std::move(*sql), localTimeText, false);
        if (!made) {
            removeHidden(name);
            return link::Error{naming(made.error(), name, path)};
        }
        // Closing the last connection moves the write-ahead log into the file and removes it.
    }
    std::error_code ignored;
    if (fs::exists(name + "-wal", ignored)) {
        removeHidden(name);
        return link::Error{path + ": the new ledger's write-ahead log was not folded into it"};
    }
    bool placed = ::link(name.c_str(), path.c_str()) == 0;
    int cause = errno;
    // A file system without hard links may still rename without replacing.
    if (!placed && (cause == EPERM || cause == EOPNOTSUPP || cause == ENOSYS)) {
        placed = ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
        cause = errno;
    }
    removeHidden(name);
    if (!placed && (cause == EINVAL || cause == EOPNOTSUPP || cause == ENOSYS))
        return false;
    if (!placed && cause != EEXIST)
        return link::Error{path + ": " + std::strerror(cause)};
    syncFolder(path);
    return true;
}

}  // namespace orvanta::ledger
