// Reading a secret from the environment or from standard input, typed characters not echoed.
#include "cli/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "link/codec/secret.h"
#include "texts/texts.h"

namespace orvanta::cli {

// getenv tells an unset variable (null) from one set to nothing, and the null test must come first
// because the next one reads through the pointer.
link::Result<std::string> secretFromEnvironment(const std::string& option, const std::string& name,
                                                bool mayBeEmpty) {
    const char* value = std::getenv(name.c_str());
    if (!value)
        return link::Error{text::say("secret.env-unset", {option, name})};
    if (*value == '\0' && !mayBeEmpty)
        return link::Error{text::say("secret.env-empty", {option, name})};
    return std::string(value);
}

link::Result<std::string> secretFromStdin(const std::string& option, const std::string& label,
                                          std::ostream& prompt) {
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios before{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &before) == 0) {
        // Flushed by hand, as the prompt ends without a newline and would otherwise possibly stay
        // in the buffer while input is awaited.
        prompt << label << ": " << std::flush;
        termios quiet = before;
        // Only ECHO is cleared, on a copy, so the terminal's other modes, such as line editing,
        // stay as they were.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    bool tooLong = false;
    for (int c = std::cin.get(); c != std::char_traits<char>::eof() && c != '\n';
         c = std::cin.get()) {
        // Tested before storing: 4096 characters followed by a newline pass, and a 4097th ends the
        // loop.
        if (line.size() == kMaxSecretLine) {
            tooLong = true;
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        prompt << "\n";
    }
    if (tooLong) {
        link::wipe(line);
        return link::Error{
            text::say("secret.stdin-too-long", {option, std::to_string(kMaxSecretLine)})};
    }
    // Plain end of input sets eofbit and failbit but not badbit, so a last line without a newline
    // is accepted.
    if (std::cin.bad())
        return link::Error{text::say("secret.stdin-unreadable", {option})};
    // Input with CRLF line ends leaves a carriage return: "abc\r" becomes "abc". Just one is
    // removed.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace orvanta::cli
