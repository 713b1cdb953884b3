// What the profile verbs share: their arguments and output, applying and recording, and applying
// to each reader as it is plugged in.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_verbs.h"
#include "cli/json_output.h"
#include "ledger/ledger.h"
#include "link/codec/log_text.h"
#include "profiles/profile_apply.h"

namespace orvanta::cli {

struct ProfileArgs {
    std::string action;
    std::string file;
    std::map<std::string, std::string> options;  // --name value; a switch holds "1"
    bool has(const std::string& name) const { return options.contains(name); }
};
link::Result<ProfileArgs> readArgs(const std::vector<std::string>& args);

// Where the verb's output goes: plain lines, or one JSON object per outcome.
struct Output {
    const GlobalOptions& options;
    std::string verb;
    std::ostream& out;
    std::ostream& err;

    // Plain: the log entries as the pages show them.
    void lines(const link::Log& log) const {
        if (options.json)
            return;
        for (const auto& entry : log) {
            for (const auto& line : link::logLines(entry))
                out << line << "\n";
        }
        out.flush();
    }
    void line(const std::string& text) const {
        if (!options.json)
            out << text << "\n" << std::flush;
    }
    int finish(const link::Outcome& outcome) const {
        if (options.json)
            writeJson(out, verb, outcome);
        else if (!outcome.error.empty())
            err << "orvanta-cli: " << verb << ": " << outcome.error << "\n";
        out.flush();
        return link::exitStatus(outcome.verdict);
    }
    // A refusal as every verb words it (a mistake ends by saying that nothing was sent).
    int refuse(const std::string& message, link::Verdict verdict = link::Verdict::BadInput) const {
        const int status = reportUnrun(options, verb, verdict, message, out, err);
        out.flush();
        return status;
    }
};

// The profile file checked and prepared for --address.
link::Result<profiles::PreparedProfile> prepareFile(const ProfileArgs& args,
                                                    const GlobalOptions& options,
                                                    profiles::Secrets secrets);
// The outcome of one apply (its difference and summary lines printed as they are made).
link::Outcome applyOutcome(const profiles::PreparedProfile& prepared,
                           const profiles::ApplyResult& result, const Output& o);
// The station the record names: --station, else this machine's.
std::string stationOf(const ProfileArgs& args);

// `profile apply FILE --each`: waits for readers to appear and configures each once (skipping
// one the record shows configured with this profile, unless --again), until Ctrl-C or SIGTERM;
// then the summary. Exit 0 when none failed, else 1.
int applyToEach(const ProfileArgs& args, const Output& o, ledger::Ledger& book);

}  // namespace orvanta::cli
