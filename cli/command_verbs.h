// The page commands as command-line verbs, generated from the command catalogue.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "link/codec/continuous_modes.h"
#include "link/codec/outcome.h"
#include "link/codec/reader.h"
#include "link/codec/result.h"
#include "link/transport/posix_serial.h"
#include "pages/command.h"

namespace orvanta::cli {

struct GlobalOptions {
    std::string reader;          // --reader: sim, sim:hf, hid..., tcp:HOST:PORT; empty: none
    std::string address = "00";  // --address: the reader address every frame carries
    bool echo = false;           // --echo: every exchange echoes its bytes
    std::string serial;          // --serial: device path of the serial port; empty: none
    int baud = 9600;             // --baud: its speed
    bool json = false;           // --json: one JSON object per command on stdout
    // With --json: where the serial port's blocks received during a command are kept, to lead
    // the log lines of its object (plain output prints them as they come).
    link::Log* received = nullptr;
    // --repeat N: run a verb that has a continuous mode N times (0: until Ctrl-C or SIGTERM),
    // pausing between passes as its check box does; absent: once.
    std::optional<long long> repeat;
    std::string period = "100";  // --period: the common period of the continuous modes, in ms
    bool periodGiven = false;    // --period was given
    // The environment variable each secret's option named ("--new-access-env" -> "PW"): a
    // refusal names it beside the option, never its value.
    std::map<std::string, std::string> secretVariables;
};

// Reads --repeat and --period (with their values at args[i], args[i + 1]) into `options`.
// Returns false with a message in `error` when the value is no non-negative whole number.
bool readRepeatOption(const std::string& option, const std::string& value, GlobalOptions& options,
                      std::string& error);

// Reports a command that never reached a reader or a verb: its refusal (`verdict` BadInput) or the
// reader that could not be opened (NoAnswer). Plain: "orvanta-cli: " + message on `err`; with
// --json: the command's object on `out`. Returns the exit status.
int reportUnrun(const GlobalOptions& options, const std::string& verb, link::Verdict verdict,
                const std::string& message, std::ostream& out, std::ostream& err);

// Runs catalogue verb `verb` with `args` (--input value pairs) against `reader`. Prints the log
// lines on `out` (an entry ending in CR LF is followed by an empty line) and changed fields and
// refusals on `err`, and the rows a read fills one per line; with --json, the command's object
// on `out` and nothing on `err`. A secret input is read from the environment variable --NAME-env
// names, or else from standard input, never from an argument. --repeat and --period may also
// follow the verb. With `serial`, the blocks the port receives show up during the pauses, and
// after a command that has a period of its own (the terminal's send). Returns the exit status:
// 0 success, 1 failure answered, 2 bad input (nothing sent), 3 no answer; repeated, the status of
// the first pass that did not succeed, else 0.
// A catalogue verb read and prepared, before any device is opened.
struct PreparedVerb {
    const pages::Command* command;
    GlobalOptions options;          // with --repeat and --period given after the verb
    pages::Inputs inputs;           // with the defaults
    std::optional<pages::Job> job;  // set once the inputs are converted
    const link::ModeRow* mode;      // the continuous mode --repeat runs; nullptr when once
};

// Reads and checks the command line of catalogue verb `verb`: every mistake in it (an unknown
// verb or input, a value its conversion refuses, an input the other inputs make meaningless, a
// serial command without --serial) is reported here, so nothing is opened for it. The exit
// status of such a refusal, else the prepared verb.
std::variant<PreparedVerb, int> prepareVerb(const std::string& verb,
                                            const std::vector<std::string>& args,
                                            const GlobalOptions& options, std::ostream& out,
                                            std::ostream& err);

// Runs a prepared verb against `reader` as runVerb says.
int runPrepared(const PreparedVerb& prepared, link::Reader& reader, link::PosixSerial* serial,
                std::ostream& out, std::ostream& err);

// "orvanta-cli: VERB: message", the form of every message on standard error.
std::string messageLine(const std::string& verb, const std::string& message);

int runVerb(const std::string& verb, const std::vector<std::string>& args,
            const GlobalOptions& options, link::Reader& reader, link::PosixSerial* serial,
            std::ostream& out, std::ostream& err);

// Prints one outcome as runVerb describes; returns its exit status.
int showOutcome(const link::Outcome& outcome, const std::string& verb, const GlobalOptions& options,
                std::ostream& out, std::ostream& err);

// Whether a command asked for the reader when none was chosen; nothing went out.
bool wantedNoReader(const link::Reader& reader);

// The passes of a command repeated (`mode`) or waiting a period of its own after it, each shown
// by `show`: the status of the first pass that did not succeed, else 0.
int runPasses(const pages::Command& command, const pages::Job& job, const link::ModeRow* mode,
              const pages::Inputs& inputs, const GlobalOptions& options, pages::Context& ctx,
              link::PosixSerial* serial, const std::function<int(const link::Outcome&)>& show,
              std::ostream& out, std::ostream& err);

// `frame`: the offline frame helper; with --json, its frames as the values of one object.
int runFrame(const std::vector<std::string>& args, const GlobalOptions& options, std::ostream& out,
             std::ostream& err);

// `gs1`: the offline GS1 helper (decode EPC, encode URI); with --json, its fields as the values of
// one object. Exit 0, 1 for an EPC that is no GS1 EPC, 2 for bad input.
int runGs1(const std::vector<std::string>& args, const GlobalOptions& options, std::ostream& out,
           std::ostream& err);

// Opens the reader the --reader text names; the virtual reader for "sim", "sim:uhf", "sim:hf";
// the "no reader" link for empty text.
link::Result<std::unique_ptr<link::Reader>> openReaderFor(const std::string& choice);

// Whether an error of opening the reader says its text is wrong (a mistake on the command line,
// exit status 2), not that the reader is absent or silent.
bool readerTextWrong(const std::string& choice, const std::string& error);

// `help`: the verbs by group. `help VERB`: its inputs and defaults. Returns the exit status.
int helpVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvanta::cli
