// `monitor`: polls or listens, prints each newcomer, then the table.
#include "cli/monitor_verb.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "cli/json_output.h"
#include "cli/stop_signal.h"
#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "pages/active_output.h"
#include "pages/monitor_poll.h"
#include "pages/tag_tally.h"

namespace orvanta::cli {
namespace {

using namespace std::chrono_literals;
using pages::MonitorTime;

struct MonitorInputs {
    long long seconds = 0;  // 0: until Ctrl-C
    long long period = 0;   // 0: the next poll as soon as the answer is in
    std::string csv;
};

// Reads --seconds, --period and --csv; the error names the option.
link::Result<MonitorInputs> readInputs(const std::vector<std::string>& args) {
    MonitorInputs in;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size())
            return link::Error{name + " needs a value"};
        const std::string& value = args[++i];
        if (name == "--csv") {
            in.csv = value;
            continue;
        }
        if (name != "--seconds" && name != "--period")
            return link::Error{"unknown input " + name + " (orvanta-cli help monitor)"};
        const auto number = link::toolkitInt(value);
        if (!number || *number < 0)
            return link::Error{name + ": " + (number ? "must not be negative" : number.error())};
        (name == "--seconds" ? in.seconds : in.period) = *number;
    }
    return in;
}

// Writes `text` to `path` through a temporary file and a rename: a failed write leaves any file
// already there as it was. Returns the error, empty when written.
std::string writeWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!(file << text) || !file.flush())
            return "cannot write " + temporary;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return "cannot write " + path;
    }
    return {};
}

std::string tabbed(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line;
}

// Until the time is up or a stop signal came.
struct RunClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    long long seconds;
    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }
    bool more() const {
        return !stopPending() &&
               (seconds == 0 || elapsed() < std::chrono::milliseconds(seconds * 1000));
    }
    std::chrono::milliseconds left() const {
        return seconds == 0 ? 200ms
                            : std::min<std::chrono::milliseconds>(
                                  200ms, std::chrono::milliseconds(seconds * 1000) - elapsed());
    }
};

link::Outcome pollRun(const MonitorInputs& in, const GlobalOptions& options, link::Reader& reader,
                      std::ostream& out) {
    link::Outcome o;
    pages::Context ctx{reader, nullptr, options.address, false, link::localNow};
    const auto poll = pages::prepareMonitorPoll(pages::PollPath::Reader, options.address);
    if (!poll)
        return link::Outcome::badInput("--address: " + poll.error());
    pages::TagTally tally;
    std::uint64_t nothing = 0;
    std::string gone;
    const RunClock run{.seconds = in.seconds};
    while (run.more()) {
        const pages::PollResult r = pages::pollOnce(ctx, *poll);
        const MonitorTime now = pages::monitorNow();
        if (r.kind == pages::PollResult::Kind::Tag) {
            if (tally.addTag(r.epc, r.rssi, now).isNew) {
                const std::string line =
                    tabbed({pages::formatSeen(now), r.epc, std::to_string(r.rssi)});
                o.log.push_back(line);
                if (!options.json)
                    out << line << std::endl;
            }
        } else if (r.kind == pages::PollResult::Kind::Empty) {
            tally.addEmpty();
        } else if (r.kind == pages::PollResult::Kind::Gone) {
            // Every further poll would fail at once: the run ends, the table seen so far kept.
            tally.addError();
            gone = r.gone;
            break;
        } else {
            tally.addError();
            nothing += r.kind == pages::PollResult::Kind::NoAnswer;
        }
        if (in.period > 0 && run.more())
            pauseOrStop(static_cast<int>(std::min<long long>(in.period, run.left().count())));
    }
    const auto& c = tally.counts();
    const double seconds = static_cast<double>(run.elapsed().count()) / 1000.0;
    o.values = {{"polls", std::to_string(c.reads + c.emptyRounds + c.errors)},
                {"tags", std::to_string(tally.rows().size())},
                {"reads", std::to_string(c.reads)},
                {"empty_rounds", std::to_string(c.emptyRounds)},
                {"errors", std::to_string(c.errors)},
                {"reads_per_second", std::to_string(pages::readsPerSecond(c.reads, run.elapsed()))},
                {"seconds", std::to_string(seconds)}};
    for (const pages::TagRow& row : tally.rows()) {
        o.rows.push_back({row.epc, row.gs1, std::to_string(row.count), std::to_string(row.rssiLast),
                          std::to_string(row.rssiBest), pages::formatSeen(row.firstSeen),
                          pages::formatSeen(row.lastSeen)});
    }
    o.verdict = !gone.empty()                                         ? link::Verdict::NoAnswer
                : !tally.rows().empty()                               ? link::Verdict::Success
                : nothing == c.errors && c.reads + c.emptyRounds == 0 ? link::Verdict::NoAnswer
                                                                      : link::Verdict::Failure;
    if (!gone.empty())
        o.values.emplace_back("ended", "reader gone (a frame could not be sent)");
    if (!in.csv.empty())
        o.error = writeWhole(in.csv, pages::monitorCsv(tally.rows()));
    return o;
}

link::Outcome listenRun(const MonitorInputs& in, const GlobalOptions& options,
                        link::PosixSerial& serial, std::ostream& out) {
    link::Outcome o;
    pages::ActiveLineSplitter splitter;  // CR or LF ends a line, else the block's silence
    pages::ActiveTally tally;
    serial.setBlockSink([&](const link::Bytes& block) {
        const MonitorTime now = pages::monitorNow();
        for (const link::Bytes& line : splitter.feed(block, block.size() >= link::kBlockBytes)) {
            const auto seen = tally.add(line, {}, {}, now);
            if (!seen.isNew)
                continue;
            const std::string shown = tabbed(
                {pages::formatSeen(now), pages::activeText(tally.rows()[seen.row].line.number)});
            o.log.push_back(shown);
            if (!options.json)
                out << shown << std::endl;
        }
    });
    const RunClock run{.seconds = in.seconds};
    while (run.more())
        serial.listen(run.left());
    serial.setBlockSink({});
    o.values = {{"lines", std::to_string(tally.lines())},
                {"distinct", std::to_string(tally.rows().size())}};
    for (const pages::ActiveRow& row : tally.rows()) {
        o.rows.push_back({link::bytesToHexText(row.line.prefix), pages::activeText(row.line.number),
                          link::bytesToHexText(row.line.suffix), std::to_string(row.count),
                          pages::formatSeen(row.firstSeen), pages::formatSeen(row.lastSeen)});
    }
    o.verdict = tally.rows().empty() ? link::Verdict::NoAnswer : link::Verdict::Success;
    if (!in.csv.empty())
        o.error = writeWhole(in.csv, pages::activeCsv(tally.rows()));
    return o;
}

}  // namespace

void takeMonitorSerial(std::vector<std::string>& args, std::string& serial) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--serial") {
            serial = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return;
        }
    }
}

int monitorVerb(const std::vector<std::string>& args, const GlobalOptions& options,
                link::Reader& reader, link::PosixSerial* serial, std::ostream& out,
                std::ostream& err) {
    const auto in = readInputs(args);
    if (!in)
        return reportUnrun(options, "monitor", link::Verdict::BadInput, "monitor: " + in.error(),
                           out, err);
    const bool active = options.reader.empty() && serial != nullptr;
    if (options.reader.empty() && !active) {
        return reportUnrun(options, "monitor", link::Verdict::BadInput,
                           "monitor: give --reader R to poll, or --serial PATH to watch the "
                           "reader's own output",
                           out, err);
    }
    link::Outcome o =
        active ? listenRun(*in, options, *serial, out) : pollRun(*in, options, reader, out);
    // A table asked for and not written is a failure, whatever was seen.
    if (!o.error.empty() && o.verdict == link::Verdict::Success)
        o.verdict = link::Verdict::Failure;
    if (options.json) {
        // The rows follow the newcomers in the log, one tab-separated line each.
        for (const auto& row : o.rows)
            o.log.push_back(tabbed(row));
        writeJson(out, "monitor", o);
        return link::exitStatus(o.verdict);
    }
    if (o.verdict == link::Verdict::BadInput) {
        err << "orvanta-cli: " << o.error << "\n";
        return link::exitStatus(o.verdict);
    }
    std::string header = active ? pages::kActiveCsvHeader : pages::kMonitorCsvHeader;
    std::replace(header.begin(), header.end(), ',', '\t');
    out << header << "\n";
    for (const auto& row : o.rows)
        out << tabbed(row) << "\n";
    for (const auto& [name, value] : o.values)
        err << name << ": " << value << "\n";
    if (!o.error.empty())
        err << "orvanta-cli: monitor --csv: " << o.error << "\n";
    return link::exitStatus(o.verdict);
}

}  // namespace orvanta::cli
