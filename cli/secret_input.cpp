// Reading a secret from the environment or from standard input, typed characters not echoed.
#include "cli/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

namespace orvanta::cli {

link::Result<std::string> secretFromEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value)
        return link::Error{"the environment variable " + name + " is not set"};
    return std::string(value);
}

link::Result<std::string> secretFromStdin(const std::string& label, std::ostream& prompt) {
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios before{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &before) == 0) {
        prompt << label << ": " << std::flush;
        termios quiet = before;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        prompt << "\n";
    }
    if (std::cin.bad())
        return link::Error{"standard input could not be read"};
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace orvanta::cli
