// The ledger verbs: making a range, its state per station, its rows as CSV.
#include "cli/ledger_verb.h"

#include <map>

#include "cli/json_output.h"
#include "ledger/open_ledger.h"
#include "ledger/postgres_link.h"

namespace orvanta::cli {

const char* const kLedgerHelp =
    "ledger init   [--ledger L] --range NAME --epc HEX [--step HEX] [--reverse 1]\n"
    "ledger status [--ledger L] [--range NAME]\n"
    "ledger export [--ledger L] [--range NAME]   CSV: "
    "time,station,range,epc_before,epc_written,result,gtin,serial\n"
    "  L: an SQLite file or a PostgreSQL connection string (postgresql://user@host/db,\n"
    "     \"host=... dbname=...\"; the password from ~/.pgpass, PGPASSFILE or PGPASSWORD);\n"
    "     default: the file the window uses\n";

namespace {

struct LedgerArgs {
    std::string action;
    std::map<std::string, std::string> options;
    std::string get(const std::string& name, const std::string& fallback = "") const {
        const auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
};

int finish(bool json, const std::string& verb, int status, const std::string& error,
           const std::string& body, std::ostream& out, std::ostream& err) {
    if (json) {
        const char* verdicts[] = {"success", "failure", "bad-input", "no-answer"};
        out << "{\"verb\":" << jsonString(verb) << ",\"verdict\":\"" << verdicts[status]
            << "\",\"exit\":" << status << body << ",\"error\":" << jsonString(error) << "}\n";
    } else if (!error.empty()) {
        err << "orvanta-cli: " << verb << ": " << error << "\n";
    }
    return status;
}

std::string csvLine(const ledger::IssueRow& r) {
    return r.time + "," + r.station + "," + r.range + "," + r.epcBefore + "," + r.epc + "," +
           r.result + "," + r.gtin + "," + r.serial;
}

std::string rangeText(const ledger::RangeSpec& r) {
    return "range " + r.name + ": next EPC " + r.next + ", step " + r.step +
           (r.reverse ? ", reversed" : ", forward") +
           (r.scheme == ledger::kPlainScheme ? "" : ", scheme " + r.scheme);
}

}  // namespace

int ledgerVerb(const std::vector<std::string>& args, bool json, std::ostream& out,
               std::ostream& err) {
    LedgerArgs a;
    const auto bad = [&](const std::string& message) {
        return finish(json, "ledger " + a.action, 2, message, "", out, err);
    };
    if (args.empty() || (args[0] != "init" && args[0] != "status" && args[0] != "export")) {
        if (!json)
            err << kLedgerHelp;
        return bad("init, status or export expected");
    }
    a.action = args[0];
    const std::string verb = "ledger " + a.action;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        const std::string& name = args[i];
        const bool known =
            name == "--ledger" || name == "--range" ||
            (a.action == "init" && (name == "--epc" || name == "--step" || name == "--reverse"));
        if (!known)
            return bad("unknown input " + name);
        if (i + 1 >= args.size())
            return bad(name + " needs a value");
        a.options[name.substr(2)] = args[i + 1];
    }
    const std::string location = a.get("ledger");
    const std::string rangeName = a.get("range", "default");
    auto opened = ledger::sharedLedger(location);
    if (!opened) {
        const bool refused = opened.error().find("it holds a password") != std::string::npos;
        return finish(json, verb, refused ? 2 : 3, opened.error(), "", out, err);
    }
    ledger::Ledger& l = **opened;

    if (a.action == "init") {
        if (a.get("epc").empty())
            return bad("--epc is needed: the first EPC of the range");
        const std::string reverse = a.get("reverse", "0");
        if (reverse != "0" && reverse != "1")
            return bad("--reverse: 1 or 0");
        auto made = l.createRange(
            {rangeName, ledger::kPlainScheme, a.get("epc"), a.get("step", "1"), reverse == "1"});
        if (!made)
            return bad(made.error());
        if (!json)
            out << l.describe() << "\n" << rangeText(*made) << "\n";
        return finish(json, verb, 0, "", ",\"next_epc\":" + jsonString(made->next), out, err);
    }

    auto range = l.range(rangeName);
    if (!range)
        return finish(json, verb, 3, range.error(), "", out, err);
    if (!*range)
        return bad("the ledger " + l.describe() + " has no range " + rangeName);
    if (a.action == "status") {
        auto counts = l.counts(rangeName);
        if (!counts)
            return finish(json, verb, 3, counts.error(), "", out, err);
        std::string body = ",\"ledger\":" + jsonString(l.describe()) +
                           ",\"range\":" + jsonString(rangeName) +
                           ",\"next_epc\":" + jsonString((*range)->next) + ",\"stations\":[";
        if (!json) {
            out << l.describe() << "\n" << rangeText(**range) << "\n";
            out << "station\twritten\tunknown\tpending\n";
        }
        for (std::size_t i = 0; i < counts->size(); ++i) {
            const auto& c = (*counts)[i];
            if (!json) {
                out << c.station << "\t" << c.written << "\t" << c.unknown << "\t" << c.pending
                    << "\n";
            }
            body += std::string(i ? "," : "") + "{\"station\":" + jsonString(c.station) +
                    ",\"written\":" + std::to_string(c.written) +
                    ",\"unknown\":" + std::to_string(c.unknown) +
                    ",\"pending\":" + std::to_string(c.pending) + "}";
        }
        return finish(json, verb, 0, "", body + "]", out, err);
    }

    auto rows = l.rows(rangeName);
    if (!rows)
        return finish(json, verb, 3, rows.error(), "", out, err);
    if (!json)
        out << "time,station,range,epc_before,epc_written,result,gtin,serial\n";
    std::string body = ",\"rows\":[";
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& r = (*rows)[i];
        if (!json)
            out << csvLine(r) << "\n";
        body += std::string(i ? "," : "") + "{\"time\":" + jsonString(r.time) +
                ",\"station\":" + jsonString(r.station) + ",\"range\":" + jsonString(r.range) +
                ",\"epc_before\":" + jsonString(r.epcBefore) +
                ",\"epc_written\":" + jsonString(r.epc) + ",\"result\":" + jsonString(r.result) +
                ",\"gtin\":" + jsonString(r.gtin) + ",\"serial\":" + jsonString(r.serial) + "}";
    }
    return finish(json, verb, 0, "", body + "]", out, err);
}

}  // namespace orvanta::cli
