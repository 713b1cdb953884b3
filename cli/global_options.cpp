// The global options of orvanta-cli.
#include "cli/global_options.h"

namespace orvanta::cli {

namespace {

// Keeps the options that come before the verb in one constant table and hands it out as a view, so
// --help prints the rows in the order they stand here. The help overview also looks for the row
// spelled "--reader" to hang the reader forms under it; under another spelling those forms would
// drop out of the text.
constexpr GlobalOption kGlobalOptions[] = {
    {"--reader", "R", "the reader (the forms below; orvanta-cli readers lists this machine's)"},
    {"--address", "XX", "reader address of every frame, 00 to 20 (default 00)"},
    {"--echo", "", "show the bytes of every exchange, and the fields a command changes"},
    {"--serial", "PATH", "device path of the serial port (e.g. /dev/ttyUSB0, a pseudo-terminal)"},
    {"--baud", "N", "its speed (default 9600)"},
    {"--json", "", "one JSON object per command on stdout (also after the verb)"},
    {"--repeat", "N",
     "run a verb with a continuous mode N times, 0 until Ctrl-C, pausing between passes as its "
     "check box does (default: once)"},
    {"--period", "MS", "the period of the continuous modes in ms (default 100)"},
    {"--lang", "zh|en",
     "the language of log lines, results and refusals, anywhere on the line (default: the "
     "locale; Chinese unless it is English)"},
    {"--help", "", "this text"},
    {"--version", "", "the version"},
};

}  // namespace

std::span<const GlobalOption> globalOptions() {
    // The span points into the static array, so it stays valid for the whole run and carries the
    // row count with it.
    return kGlobalOptions;
}

}  // namespace orvanta::cli
