// `monitor`: the tag monitor from the command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_verbs.h"
#include "link/codec/reader.h"
#include "link/transport/posix_serial.h"

namespace orvanta::cli {

// Holds the monitor's help text and declares the two calls behind it. takeMonitorSerial() comes
// first: it takes --serial PATH out of the arguments, so the port can be opened before
// monitorVerb() receives what is left with the open port. The port is a pointer because a run
// without --serial has none. Adjacent string literals join with nothing between them, so each help
// line carries its own line break; the literal that ends in "and no " has none and runs on into
// --reader. With --dropout 5, five missed polls are no dropout, while six then a read are one.
inline constexpr const char* kMonitorHelp =
    "orvanta-cli [--reader R] [--serial PATH] [--json] monitor [--seconds N] [--period MS]\n"
    "            [--dropout POLLS] [--csv FILE|-] [--xlsx FILE] [--plot FILE.png]\n"
    "            [--serial PATH]\n\n"
    "Polls the inventory (module command 22) as soon as each answer is in (or every --period\n"
    "MS) and prints a line the first time each tag is seen (time, EPC, RSSI in dBm). After\n"
    "--seconds N (0 or none: until Ctrl-C) it prints the table, tab-separated, one row per tag:\n"
    "epc, gs1_uri, count, rssi_last, rssi_best, first_seen, last_seen, and the summary:\n"
    "rssi_min, rssi_mean, rssi_sd, present_s, present_reads_per_s (reads a second while\n"
    "present) and dropouts (missing from more than --dropout polls in a row, default 5, then\n"
    "read again); the polls, tags, empty rounds and errors go to standard error.\n"
    "--csv FILE writes the table as CSV (- : on standard output, instead of the lines and the\n"
    "table), --xlsx FILE as a spreadsheet (EPCs as text, times as dates), --plot FILE.png the\n"
    "window's picture of the run (reads a second and RSSI over time of the eight tags read most,\n"
    "drawn without a display); the files are checked before the run starts. With --serial and no "
    "--reader it monitors the reader's active output\n"
    "instead: one row per distinct line (prefix, number, suffix, count, first and last seen).\n"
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
