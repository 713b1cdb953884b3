// `monitor`: the tag monitor from the command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_verbs.h"
#include "link/codec/reader.h"
#include "link/transport/posix_serial.h"

namespace orvanta::cli {

inline constexpr const char* kMonitorHelp =
    "orvanta-cli [--reader R] [--serial PATH] [--json] monitor [--seconds N] [--period MS]\n"
    "            [--csv FILE] [--serial PATH]\n\n"
    "Polls the inventory (module command 22) as soon as each answer is in (or every --period\n"
    "MS) and prints a line the first time each tag is seen (time, EPC, RSSI in dBm). After\n"
    "--seconds N (0 or none: until Ctrl-C) it prints the table, tab-separated, one row per tag:\n"
    "epc, gs1_uri, count, rssi_last, rssi_best, first_seen, last_seen; the polls, tags, empty\n"
    "rounds and errors go to standard error. --csv FILE writes the table as the window's export\n"
    "does. With --serial and no --reader it monitors the reader's active output instead: one\n"
    "row per distinct line (prefix, number, suffix, count, first and last seen).\n"
    "A reader that is gone ends the run at once (ended: reader gone), with the table so far.\n"
    "Exit status: 0 tags seen, 1 answers but no tag, 2 bad input, 3 no answer at all or the\n"
    "reader gone.\n";

// Takes the monitor's --serial PATH (it may follow the verb) out of `args` into `serial`.
void takeMonitorSerial(std::vector<std::string>& args, std::string& serial);

// Runs the monitor with the inputs in `args`; `serial` is the open port when --serial was given.
int monitorVerb(const std::vector<std::string>& args, const GlobalOptions& options,
                link::Reader& reader, link::PosixSerial* serial, std::ostream& out,
                std::ostream& err);

}  // namespace orvanta::cli
