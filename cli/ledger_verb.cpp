// The ledger verbs: making a range, its state per station, its rows as CSV.
#include "cli/ledger_verb.h"

#include <ctime>
#include <map>

#include "cli/json_output.h"
#include "cli/output_path.h"
#include "cli/xlsx_table.h"
#include "ledger/open_ledger.h"
#include "ledger/postgres_link.h"
#include "link/codec/csv_text.h"
#include "link/codec/result.h"
#include "pages/input_text.h"
#include "texts/texts.h"

namespace orvanta::cli {

// Takes the three ledger actions from raw argument words to an exit status. ledgerVerb checks the
// action, the options, the output path and the timeout before it opens the ledger, so such input
// is refused without reaching a database; it then hands the ledger to init, status or exportRows.
// Those return through Reply::done, which leads to finish, where the plain and the JSON forms
// part. In JSON mode `out` must carry one object and nothing else, so the actions print their
// plain lines only when Reply::json is false and put the same facts into a body fragment.
const char* const kLedgerHelp =
    "ledger init   [--ledger L] --range NAME --epc HEX [--step HEX] [--reverse 1]\n"
    "ledger status [--ledger L] [--range NAME]\n"
    "ledger export [--ledger L] [--range NAME] [--xlsx FILE]   CSV: "
    "time,station,range,epc_before,epc_written,result,gtin,serial\n"
    "  --xlsx FILE: the rows as a spreadsheet instead (EPCs as text, times as dates)\n"
    "  L: an SQLite file or a PostgreSQL connection string (postgresql://user@host/db,\n"
    "     \"host=... dbname=...\"; the password from ~/.pgpass, PGPASSFILE or PGPASSWORD);\n"
    "     default: the file the window uses\n"
    "  --ledger-timeout S: seconds the database may take to answer (1 to 3600, default 5)\n";

namespace {

// Options are keyed without their leading dashes, so --ledger-timeout is looked up as
// "ledger-timeout". get cannot tell a missing option from one given its default; ask `options`
// itself where that matters.
struct LedgerArgs {
    std::string action;
    std::map<std::string, std::string> options;
    std::string get(const std::string& name, const std::string& fallback = "") const {
        const auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
};

// `status` is both the exit status and the index into `verdicts`, so it must stay within 0 to 3
// and the order of the names must match. `body` is ready-made JSON placed between "exit" and
// "error": empty, or starting with its own comma, as in ,"xlsx_rows":12. Without JSON the body is
// dropped, and a non-empty error goes to `err`.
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

// The cells must keep the order of the header row that exportRows prints.
std::string csvLine(const ledger::IssueRow& r) {
    return link::csvRow(
        {r.time, r.station, r.range, r.epcBefore, r.epc, r.result, r.gtin, r.serial, r.locked});
}

// The scheme is named only when it is not the plain one, so a range made by init shows none.
std::string rangeText(const ledger::RangeSpec& r) {
    return "range " + r.name + ": next EPC " + r.next + ", step " + r.step +
           (r.reverse ? ", reversed" : ", forward") +
           (r.scheme == ledger::kPlainScheme ? "" : ", scheme " + r.scheme);
}

// Where a verb's output goes, and how.
struct Reply {
    bool json;
    std::string verb;
    // Held by reference: a Reply must not outlive the streams given to ledgerVerb.
    std::ostream& out;
    std::ostream& err;
    int done(int status, const std::string& error, const std::string& body = "") const {
        return finish(json, verb, status, error, body, out, err);
    }
};

// Reads the --name value pairs the action takes; the refusal says which is wrong.
link::Result<LedgerArgs> readArgs(const std::vector<std::string>& args) {
    LedgerArgs a;
    // Read without a check, because ledgerVerb has already made sure that args[0] exists and is a
    // known action.
    a.action = args[0];
    // Words go in pairs, so `i` stands on a name each time: for "status --range A", i = 1 reads
    // --range with its value A, and i = 3 ends the loop.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        const std::string& name = args[i];
        // The action decides what is known: --epc passes for init and is refused for export.
        const bool known =
            name == "--ledger" || name == "--range" || name == "--ledger-timeout" ||
            (a.action == "init" && (name == "--epc" || name == "--step" || name == "--reverse")) ||
            (a.action == "export" && name == "--xlsx");
        if (!known)
            return link::Error{"unknown input " + name};
        if (i + 1 >= args.size())
            return link::Error{name + " needs a value"};
        // Left out, an option takes its default; given, it must say something.
        if (args[i + 1].empty())
            return link::Error{text::say("input.empty-option", {name})};
        // substr(2) drops the dashes. An option given twice keeps its last value.
        a.options[name.substr(2)] = args[i + 1];
    }
    return a;
}

// Everything refused here, by the checks or by createRange, counts as bad input (2). The range is
// reported from what createRange hands back, not from the arguments.
int init(ledger::Ledger& l, const LedgerArgs& a, const Reply& reply) {
    if (a.get("epc").empty())
        return reply.done(2, "--epc is needed: the first EPC of the range");
    const std::string reverse = a.get("reverse", "0");
    if (reverse != "0" && reverse != "1")
        return reply.done(2, "--reverse: 1 or 0");
    auto made = l.createRange({a.get("range", "default"), ledger::kPlainScheme, a.get("epc"),
                               a.get("step", "1"), reverse == "1"});
    if (!made)
        return reply.done(2, made.error());
    if (!reply.json)
        reply.out << l.describe() << "\n" << rangeText(*made) << "\n";
    return reply.done(0, "", ",\"next_epc\":" + jsonString(made->next));
}

// Why the range has no number left (its next one issued and none after it), or nothing.
link::Result<std::string> exhaustion(ledger::Ledger& l, const ledger::RangeSpec& range) {
    // Two things must both hold for a range to be exhausted: there is no step after `next`, and
    // `next` itself already has a row. If the last number is still unissued, the result is empty,
    // since one can still be written. The text returned is the reason stepAfter gave; an Error
    // means the ledger lookup failed.
    auto after = ledger::stepAfter(range, range.next);
    if (after)
        return std::string();
    auto row = l.find(range.name, range.next);
    if (!row)
        return link::Error{row.error()};
    return *row ? after.error() : std::string();
}

// Which range to choose instead, when the one asked for is not in the ledger.
std::string missingRange(ledger::Ledger& l, const std::string& name) {
    // Always gives a text for the refusal: when the ranges cannot be listed, the reason for that
    // takes its place.
    auto ranges = l.ranges();
    if (!ranges)
        return ranges.error();
    if (ranges->empty())
        return text::say("ledger.no-ranges", {l.describe()});
    std::string names;
    // At most 20 names are listed, and the total follows when there are more: 23 ranges give 20
    // names and then ", … (23)".
    for (std::size_t i = 0; i < ranges->size() && i < 20; ++i)
        names += (i ? ", " : "") + (*ranges)[i].name;
    if (ranges->size() > 20)
        names += ", … (" + std::to_string(ranges->size()) + ")";
    return text::say("ledger.its-ranges", {l.describe(), name, names});
}

// Both queries run before the first line is printed, so a ledger that fails leaves no half table
// on `out`.
int status(ledger::Ledger& l, const ledger::RangeSpec& range, const Reply& reply) {
    auto counts = l.counts(range.name);
    if (!counts)
        return reply.done(3, counts.error());
    auto exhausted = exhaustion(l, range);
    if (!exhausted)
        return reply.done(3, exhausted.error());
    // Built in plain mode too, where finish drops it. The "stations" array stays open here and is
    // closed by the "]" added in the last line.
    std::string body = ",\"ledger\":" + jsonString(l.describe()) +
                       ",\"range\":" + jsonString(range.name) +
                       ",\"next_epc\":" + jsonString(range.next) +
                       ",\"exhausted\":" + jsonString(*exhausted) + ",\"stations\":[";
    if (!reply.json) {
        reply.out << l.describe() << "\n" << rangeText(range) << "\n";
        if (!exhausted->empty())
            reply.out << text::say("ledger.status-exhausted", {*exhausted}) << "\n";
        reply.out << "station\twritten\tunknown\tpending\n";
    }
    for (std::size_t i = 0; i < counts->size(); ++i) {
        const auto& c = (*counts)[i];
        if (!reply.json) {
            reply.out << c.station << "\t" << c.written << "\t" << c.unknown << "\t" << c.pending
                      << "\n";
        }
        body += std::string(i ? "," : "") + "{\"station\":" + jsonString(c.station) +
                ",\"written\":" + std::to_string(c.written) +
                ",\"unknown\":" + std::to_string(c.unknown) +
                ",\"pending\":" + std::to_string(c.pending) + "}";
    }
    return reply.done(0, "", body + "]");
}

// The rows as a spreadsheet: the time as a date (local, as the ledger writes it), the rest text.
link::Result<bool> exportXlsx(const std::vector<ledger::IssueRow>& rows, const std::string& path) {
    using K = pages::CellKind;
    pages::ExportTable table;
    table.columns = {
        {"time", K::Time, 20},       {"station", K::Text, 16},     {"range", K::Text, 12},
        {"epc_before", K::Text, 26}, {"epc_written", K::Text, 26}, {"result", K::Text, 9},
        {"gtin", K::Text, 15},       {"serial", K::Text, 14},      {"locked", K::Text, 8}};
    for (const ledger::IssueRow& r : rows) {
        // Zeroed first, because strptime sets only the fields its format names.
        std::tm t{};
        const char* end = strptime(r.time.c_str(), "%Y-%m-%d %H:%M:%S", &t);
        // Lets mktime work out whether daylight saving applies; the zero from the initialiser
        // would claim standard time and shift summer rows by an hour.
        t.tm_isdst = -1;
        // The time counts only if strptime consumed the whole text: "2024-05-01 12:00:00" gives
        // milliseconds since the epoch, while a trailing ".5" leaves 0. The original text goes
        // into the cell either way.
        const double ms = end != nullptr && *end == '\0' ? double(std::mktime(&t)) * 1000.0 : 0;
        table.rows.push_back({{r.time, ms},
                              {r.station},
                              {r.range},
                              {r.epcBefore},
                              {r.epc},
                              {r.result},
                              {r.gtin},
                              {r.serial},
                              {r.locked}});
    }
    return writeXlsx(path, table, "issued");
}

// The rows take one of three forms: a spreadsheet, CSV lines or a JSON array. A ledger that cannot
// be read returns 3, a spreadsheet that cannot be written 1.
int exportRows(ledger::Ledger& l, const ledger::RangeSpec& range, const Reply& reply,
               const std::string& xlsx) {
    auto rows = l.rows(range.name);
    if (!rows)
        return reply.done(3, rows.error());
    if (!xlsx.empty()) {
        const auto written = exportXlsx(*rows, xlsx);
        if (!written)
            return reply.done(1, written.error());
        // With a spreadsheet the rows are not repeated on `out`; the JSON object carries just
        // their number, and plain mode prints nothing.
        return reply.done(0, "", ",\"xlsx_rows\":" + std::to_string(rows->size()));
    }
    if (!reply.json) {
        reply.out << link::csvRow({"time", "station", "range", "epc_before", "epc_written",
                                   "result", "gtin", "serial", "locked"});
    }
    std::string body = ",\"rows\":[";
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& r = (*rows)[i];
        if (!reply.json)
            reply.out << csvLine(r);
        body += std::string(i ? "," : "") + "{\"time\":" + jsonString(r.time) +
                ",\"station\":" + jsonString(r.station) + ",\"range\":" + jsonString(r.range) +
                ",\"epc_before\":" + jsonString(r.epcBefore) +
                ",\"epc_written\":" + jsonString(r.epc) + ",\"result\":" + jsonString(r.result) +
                ",\"gtin\":" + jsonString(r.gtin) + ",\"serial\":" + jsonString(r.serial) +
                ",\"locked\":" + jsonString(r.locked) + "}";
    }
    return reply.done(0, "", body + "]");
}

}  // namespace

// The order of the checks fixes the exit status: what can be judged from the arguments returns 2
// before the ledger is opened.
int ledgerVerb(const std::vector<std::string>& args, bool json, std::ostream& out,
               std::ostream& err) {
    if (args.empty() || (args[0] != "init" && args[0] != "status" && args[0] != "export")) {
        if (!json)
            err << kLedgerHelp;
        return finish(json, "ledger", 2, "init, status or export expected", "", out, err);
    }
    const Reply reply{json, "ledger " + args[0], out, err};
    auto a = readArgs(args);
    if (!a)
        return reply.done(2, a.error());
    // readArgs accepts --xlsx for export alone, so no check of the action is needed. Testing the
    // path now spares a long query whose result could not be saved.
    if (a->options.contains("xlsx")) {
        if (const auto usable = checkOutputPath(a->get("xlsx")); !usable)
            return reply.done(2, "--xlsx: " + usable.error());
    }
    // The default is passed as text too, so a given and a default timeout go through the same
    // range check.
    const auto timeout =
        pages::decimalIn(a->get("ledger-timeout", std::to_string(ledger::kDefaultTimeoutSeconds)),
                         "--ledger-timeout", 1, ledger::kMaxTimeoutSeconds);
    if (!timeout)
        return reply.done(2, timeout.error());
    // Only init makes a ledger; status and export read one that exists.
    const auto access =
        a->action == "init" ? ledger::LedgerAccess::Create : ledger::LedgerAccess::Read;
    if (auto ok = ledger::checkLedgerLocation(a->get("ledger"), access); !ok)
        return reply.done(2, ok.error());
    auto opened =
        ledger::sharedLedger(a->get("ledger"), nullptr, static_cast<int>(*timeout), access);
    if (!opened) {
        // The exit status depends on this wording in the error: a location refused for its
        // password is bad input (2), any other failure to open counts as not reached (3). Changing
        // the message means changing this search.
        const bool refused = opened.error().find("it holds a password") != std::string::npos;
        return reply.done(refused ? 2 : 3, opened.error());
    }
    ledger::Ledger& l = **opened;
    if (a->action == "init")
        return init(l, *a, reply);
    // The same default name as in init, so a ledger made without --range is found again without
    // it.
    const std::string name = a->get("range", "default");
    auto range = l.range(name);
    if (!range)
        return reply.done(3, range.error());
    // The outer result says whether the ledger answered, the inner one whether the range exists: a
    // failed lookup returns 3, an unknown name 2 with the ranges to choose from.
    if (!*range)
        return reply.done(2, missingRange(l, name));
    return a->action == "status" ? status(l, **range, reply)
                                 : exportRows(l, **range, reply, a->get("xlsx"));
}

}  // namespace orvanta::cli
