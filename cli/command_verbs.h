// The page commands as command-line verbs, generated from the command catalogue.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <memory>

#include "link/codec/reader.h"
#include "link/codec/result.h"
#include "link/codec/serial_channel.h"

namespace orvanta::cli {

struct GlobalOptions {
    std::string reader;          // --reader: sim, sim:hf, hid..., tcp:HOST:PORT; empty: none
    std::string address = "00";  // --address: the reader address every frame carries
    bool echo = false;           // --echo: every exchange echoes its bytes
    std::string serial;          // --serial: device path of the serial port; empty: none
    int baud = 9600;             // --baud: its speed
};

// Runs catalogue verb `verb` with `args` (--input value pairs) against `reader`. Prints the log
// lines on `out` (an entry ending in CR LF is followed by an empty line) and changed fields and
// refusals on `err`. Returns the exit status: 0 success, 1 failure answered, 2 bad input (nothing
// sent), 3 no answer.
int runVerb(const std::string& verb, const std::vector<std::string>& args,
            const GlobalOptions& options, link::Reader& reader, link::SerialChannel* serial,
            std::ostream& out, std::ostream& err);

// Opens the reader the --reader text names; the virtual reader for "sim", "sim:uhf", "sim:hf";
// the "no reader" link for empty text.
link::Result<std::unique_ptr<link::Reader>> openReaderFor(const std::string& choice);

// `help`: the verbs by group. `help VERB`: its inputs and defaults. Returns the exit status.
int helpVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvanta::cli
