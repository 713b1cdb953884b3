// The orvanta-sim processes running for this user, found through small files they keep under the
// runtime directory while they serve.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/codec/result.h"
#include "link/transport/served_reader.h"

namespace orvanta::sim {

// One running orvanta-sim, as its file describes it.
using RunningSim = link::ServedReader;

// Where the files are kept: $XDG_RUNTIME_DIR/orvanta-sim, else /tmp/orvanta-sim-UID. One file per
// process, named after its process id, with lines "family uhf", "kind field", "tags 40",
// "tcp 127.0.0.1:40123", "pty /dev/pts/7".
std::string runningSimsDirectory();

// Written when orvanta-sim starts serving; the file goes when the object does (a process that is
// killed leaves its file behind, which runningSims() skips and removes).
class RunningSimFile {
public:
    static link::Result<std::unique_ptr<RunningSimFile>> write(const RunningSim& sim);
    ~RunningSimFile();
    RunningSimFile(const RunningSimFile&) = delete;
    RunningSimFile& operator=(const RunningSimFile&) = delete;

    const std::string& path() const { return path_; }

private:
    explicit RunningSimFile(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// The processes whose file is there and who still run, by process id.
std::vector<RunningSim> runningSims();

}  // namespace orvanta::sim
