// Runs orvanta-cli with arguments and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

namespace orvanta::cli::test {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// `input` is the tool's standard input; `env` entries ("NAME=value") are added to its
// environment.
CliRun runCli(const std::vector<std::string>& args, const std::string& input = {},
              const std::vector<std::string>& env = {});
// The same for the program at `path` (orvanta-sim).
CliRun runProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& input = {}, const std::vector<std::string>& env = {});

// Time stamps vary: `text` with each one replaced by "TIME".
std::string withoutTimes(const std::string& text);

// orvanta-sim serving reader frames on a free loopback port (`--tcp 0` and `args`) for as long as
// the object lives.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The --reader text that reaches it ("tcp:127.0.0.1:PORT"); empty when it did not start.
    const std::string& reader() const { return reader_; }

private:
    int pid_ = -1;
    std::string reader_;
};

}  // namespace orvanta::cli::test
