// What a command hands back: log entries to append, fields it changes, and its verdict.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "link/codec/log_text.h"

namespace orvanta::link {

enum class Verdict {
    Success,   // the reader answered success (command-line exit 0)
    Failure,   // the reader answered failure or a damaged answer (exit 1)
    BadInput,  // an input could not be converted; nothing was sent (exit 2)
    NoAnswer,  // nothing came back (exit 3)
};

struct Outcome {
    Verdict verdict = Verdict::Success;
    Log log;
    // Controls the command changes, by object name, with their new text (an edit's text, a
    // button's caption).
    std::vector<std::pair<std::string, std::string>> fields;
    // What a read decoded from the answer, by name and in answer order (for example "version",
    // "epc"): the machine-readable form of its log lines. Empty for commands that only set.
    std::vector<std::pair<std::string, std::string>> values;
    // Rows a read fills into a grid (the WiFi list `StringGrid1`), cells in column order; the
    // command-line tool prints one line per row, cells separated by tabs.
    std::vector<std::vector<std::string>> rows;
    // With BadInput: the message box text, naming the field; nothing was sent.
    std::string error;

    static Outcome badInput(std::string message) {
        Outcome o;
        o.verdict = Verdict::BadInput;
        o.error = std::move(message);
        return o;
    }
};

int exitStatus(Verdict verdict);

}  // namespace orvanta::link
