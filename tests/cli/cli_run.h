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

CliRun runCli(const std::vector<std::string>& args);

}  // namespace orvanta::cli::test
