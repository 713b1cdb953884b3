// The runtime files of running orvanta-sim processes: written atomically, read back, stale ones
// removed.
#include "sim/running_sims.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace orvanta::sim {

namespace fs = std::filesystem;

// A runtime directory that is unset or not absolute is passed over for a folder in /tmp, where the
// user id in the name keeps users apart.
std::string runningSimsDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/orvanta-sim";
    return "/tmp/orvanta-sim-" + std::to_string(::getuid());
}

link::Result<std::unique_ptr<RunningSimFile>> RunningSimFile::write(const RunningSim& sim) {
    const std::string dir = runningSimsDirectory();
    // Private to the user: another user's processes are none of this one's business.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return link::Error{"cannot create " + dir + ": " + std::strerror(errno)};
    struct stat st {};
    // mkdir also accepts a name that already exists, which could be a file, a link or another
    // user's folder. lstat does not follow links, so a link is refused as well.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return link::Error{dir + " is not a folder of this user"};
    const std::string path = dir + "/" + std::to_string(sim.pid);
    // Written under a second name and then renamed, so a reader finds either the whole file or
    // none. runningSims() skips the ".new" name because it is not all digits.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "family " << sim.family << "\n";
        if (!sim.kind.empty())
            out << "kind " << sim.kind << "\n";
        if (sim.tags >= 0)
            out << "tags " << sim.tags << "\n";
        if (!sim.tcp.empty())
            out << "tcp " << sim.tcp << "\n";
        if (!sim.pty.empty())
            out << "pty " << sim.pty << "\n";
        // A file that could not be opened is caught here too, as the stream stays failed through
        // all the writes.
        if (!out.flush())
            return link::Error{"cannot write " + temporary};
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return link::Error{"cannot write " + path + ": " + std::strerror(errno)};
    }
    // From here the object owns the file, and destroying it removes the file.
    return std::unique_ptr<RunningSimFile>(new RunningSimFile(path));
}

RunningSimFile::~RunningSimFile() {
    ::unlink(path_.c_str());
}

namespace {

bool alive(long pid) {
    // Signal 0 only asks whether the process exists; EPERM means it does but belongs to someone
    // else. Zero and negative numbers would address process groups.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

std::vector<RunningSim> runningSims() {
    std::vector<RunningSim> found;
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(runningSimsDirectory(), ec)) {
        const std::string name = entry.path().filename().string();
        // At most nine digits, so stol cannot throw and the number fits a pid_t.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos ||
            name.size() > 9)
            continue;
        RunningSim sim;
        sim.pid = std::stol(name);
        if (!alive(sim.pid)) {
            fs::remove(entry.path(), ec);  // left by a process that was killed
            continue;
        }
        std::ifstream in(entry.path());
        // Unknown keys are passed over. A tag count is taken only up to six digits, which keeps
        // stoi from throwing.
        for (std::string key, value; in >> key >> value;) {
            if (key == "family")
                sim.family = value;
            else if (key == "tcp")
                sim.tcp = value;
            else if (key == "pty")
                sim.pty = value;
            else if (key == "kind")
                sim.kind = value;
            else if (key == "tags" && !value.empty() && value.size() <= 6 &&
                     value.find_first_not_of("0123456789") == std::string::npos)
                sim.tags = std::stoi(value);
        }
        found.push_back(std::move(sim));
    }
    // Directory order is unspecified; sorting by process id gives a stable list.
    std::sort(found.begin(), found.end(),
              [](const RunningSim& a, const RunningSim& b) { return a.pid < b.pid; });
    return found;
}

}  // namespace orvanta::sim
