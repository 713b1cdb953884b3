// `monitor`: polls or listens, prints each newcomer, then the table.
#include "cli/monitor_verb.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "cli/json_output.h"
#include "cli/output_path.h"
#include "cli/plot_program.h"
#include "cli/stop_signal.h"
#include "cli/xlsx_table.h"
#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "pages/active_output.h"
#include "pages/export_table.h"
#include "pages/live_plot.h"
#include "pages/monitor_poll.h"
#include "pages/tag_tally.h"

namespace orvanta::cli {
namespace {

using namespace std::chrono_literals;
using pages::MonitorTime;

// Watches tags for a set time or until a stop signal, reporting each newcomer at once and the full
// table at the end. monitorVerb reads the inputs and picks one of two sources: pollRun asks the
// reader again and again, while listenRun collects the lines a serial port delivers through a
// callback. Both time themselves with RunClock, gather what they see in a tally and return a
// link::Outcome, writing the requested files on the way. monitorVerb then prints that outcome as
// JSON or as plain text. takeMonitorSerial has to run earlier, before the port is opened, since
// readInputs does not know --serial.
struct MonitorInputs {
    long long seconds = 0;  // 0: until Ctrl-C
    long long period = 0;   // 0: the next poll as soon as the answer is in
    long long dropout = pages::TagTally::kDefaultDropoutPolls;
    std::optional<std::string> csv;  // "-": standard output
    std::optional<std::string> xlsx;
    std::optional<std::string> plot;
    std::string plotProgram;
    bool csvOut() const { return csv == "-"; }
};

// Reads --seconds, --period, --dropout, --csv and --xlsx, and checks the files can be written;
// the error names the option.
link::Result<MonitorInputs> readInputs(const std::vector<std::string>& args) {
    // Each option takes a value, so the loop consumes two words per round and a name in last place
    // is refused. Files and the plot program are checked here, because a long run should not end
    // with nowhere to put its table.
    MonitorInputs in;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size())
            return link::Error{name + " needs a value"};
        const std::string& value = args[++i];
        if (name == "--csv" || name == "--xlsx" || name == "--plot") {
            // "-" means standard output and is accepted for --csv alone. It skips the path check
            // below, being no file name.
            if (value == "-") {
                if (name != "--csv")
                    return link::Error{name + ": this one goes to a file, not to standard output"};
                in.csv = value;
                continue;
            }
            if (const auto usable = checkOutputPath(value); !usable)
                return link::Error{name + ": " + usable.error()};
            if (name == "--plot") {
                const auto program = findPlotProgram();
                if (!program)
                    return link::Error{name + ": " + program.error()};
                // Looked up now and kept for drawPlot, so a missing program refuses the run at the
                // start and not after the watching is done.
                in.plotProgram = *program;
            }
            (name == "--csv" ? in.csv : name == "--xlsx" ? in.xlsx : in.plot) = value;
            continue;
        }
        if (name != "--seconds" && name != "--period" && name != "--dropout")
            return link::Error{"unknown input " + name + " (orvanta-cli help monitor)"};
        const auto number = link::toolkitInt(value);
        // One test covers text that is no number and numbers below zero; the message is chosen by
        // which of the two it was.
        if (!number || *number < 0)
            return link::Error{name + ": " + (number ? "must not be negative" : number.error())};
        // Zero passes for --seconds and --period, where it has a meaning of its own, but not here.
        // The upper limit also keeps the later cast to int in pollRun exact.
        if (name == "--dropout" && (*number < 1 || *number > 1000000))
            return link::Error{name + ": 1 to 1000000 polls"};
        (name == "--seconds" ? in.seconds : name == "--period" ? in.period : in.dropout) = *number;
    }
    return in;
}

// Writes the table where the inputs asked: the CSV file (standard output with "-": `out`) and the
// spreadsheet. Returns the errors, empty when all went.
std::string writeTables(const MonitorInputs& in, const pages::ExportTable& table,
                        const std::string& sheet, std::ostream& out) {
    // The two outputs are independent: a CSV that cannot be written does not stop the spreadsheet,
    // and two errors are joined with "; ".
    std::string error;
    if (in.csvOut())
        out << pages::tableCsv(table) << std::flush;
    else if (in.csv)
        if (const auto written = writeWholeFile(*in.csv, pages::tableCsv(table)); !written)
            error = written.error();
    if (in.xlsx) {
        if (const auto written = writeXlsx(*in.xlsx, table, sheet); !written)
            error += (error.empty() ? "" : "; ") + written.error();
    }
    return error;
}

// Keeps the text of each cell and drops its other data, as the plain table and the JSON log need
// nothing more.
std::vector<std::vector<std::string>> textRows(const pages::ExportTable& table) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(table.rows.size());
    for (const auto& row : table.rows) {
        rows.emplace_back();
        for (const pages::ExportCell& cell : row)
            rows.back().push_back(cell.text);
    }
    return rows;
}

std::string tabbed(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line;
}

// Until the time is up or a stop signal came.
struct RunClock {
    // Set when the object is made, so the time runs from the construction of RunClock, not from
    // the first poll or listen.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    long long seconds;
    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }
    // A stop signal ends the run whatever the time; with `seconds` at 0 it is the only thing here
    // that does.
    bool more() const {
        return !stopPending() &&
               (seconds == 0 || elapsed() < std::chrono::milliseconds(seconds * 1000));
    }
    // Never more than 200 ms, so a caller that waits this long returns soon to more() and notices
    // a stop signal. Near the end the remainder is shorter: with 5 seconds asked and 4900 ms gone,
    // it is 100 ms.
    std::chrono::milliseconds left() const {
        return seconds == 0 ? 200ms
                            : std::min<std::chrono::milliseconds>(
                                  200ms, std::chrono::milliseconds(seconds * 1000) - elapsed());
    }
};

// Sorts each poll into the tally as a tag, an empty round or an error. Losing the reader ends the
// loop early but not the report: counts, table, files and picture are still produced from what was
// seen.
link::Outcome pollRun(const MonitorInputs& in, const GlobalOptions& options, link::Reader& reader,
                      std::ostream& out) {
    link::Outcome o;
    pages::Context ctx{reader, nullptr, options.address, false, link::localNow};
    const auto poll = pages::prepareMonitorPoll(pages::PollPath::Reader, options.address);
    if (!poll)
        return link::Outcome::badInput("--address: " + poll.error());
    pages::TagTally tally;
    tally.setDropoutPolls(static_cast<int>(in.dropout));
    pages::MonitorHistory history;
    const MonitorTime started = pages::monitorNow();
    // Counts the errors that were plain silence, so that the verdict can tell a reader that never
    // answered from one that answered badly.
    std::uint64_t nothing = 0;
    std::string gone;
    const RunClock run{.seconds = in.seconds};
    while (run.more()) {
        const pages::PollResult r = pages::pollOnce(ctx, *poll);
        const MonitorTime now = pages::monitorNow();
        if (r.kind == pages::PollResult::Kind::Tag) {
            const auto seen = tally.addTag(r.epc, r.rssi, now);
            // History is collected only for a picture. It is keyed by the tally's row, so the
            // points of one tag stay together, and afterDropout is handed on with the reading.
            if (in.plot)
                history.add(seen.row, now, r.rssi, seen.afterDropout);
            if (seen.isNew) {
                const std::string line =
                    tabbed({pages::formatSeen(now), r.epc, std::to_string(r.rssi)});
                // Logged in every mode, because the JSON object needs it at the end. It is printed
                // at once only when `out` carries neither JSON nor the CSV, either of which a
                // stray line would spoil.
                o.log.push_back(line);
                if (!options.json && !in.csvOut())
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
    // Each poll falls into exactly one of the three counts, so 40 reads, 8 empty rounds and 2
    // errors make 50 polls.
    o.values = {{"polls", std::to_string(c.reads + c.emptyRounds + c.errors)},
                {"tags", std::to_string(tally.rows().size())},
                {"reads", std::to_string(c.reads)},
                {"empty_rounds", std::to_string(c.emptyRounds)},
                {"errors", std::to_string(c.errors)},
                {"reads_per_second", std::to_string(pages::readsPerSecond(c.reads, run.elapsed()))},
                {"seconds", std::to_string(seconds)}};
    const pages::ExportTable table = pages::monitorTable(tally.rows());
    o.rows = textRows(table);
    // The order matters. A lost reader is NoAnswer even if tags were seen before; otherwise a
    // single tag is enough for Success. With no tag, NoAnswer needs every error to be silence and
    // no empty round: 10 silent polls give NoAnswer, but 9 silent ones and one empty round give
    // Failure. A run without any poll is NoAnswer too.
    o.verdict = !gone.empty()                                         ? link::Verdict::NoAnswer
                : !tally.rows().empty()                               ? link::Verdict::Success
                : nothing == c.errors && c.reads + c.emptyRounds == 0 ? link::Verdict::NoAnswer
                                                                      : link::Verdict::Failure;
    if (!gone.empty())
        o.values.emplace_back("ended", "reader gone (a frame could not be sent)");
    o.error = writeTables(in, table, "tags", out);
    if (in.plot) {
        // Drawn after the tables are written, so a plot that fails costs neither of them; its
        // error is added to theirs.
        const auto drawn = drawPlot(in.plotProgram,
                                    pages::plotData(history, tally, pages::mostRead(tally), started,
                                                    pages::monitorNow(), pages::kPictureWidth),
                                    *in.plot);
        if (!drawn)
            o.error += (o.error.empty() ? "" : "; ") + drawn.error();
    }
    return o;
}

// The work happens in the callback, while the loop only keeps the port listening. A line already
// in the tally adds no log entry, however often it comes.
link::Outcome listenRun(const MonitorInputs& in, const GlobalOptions& options,
                        link::PosixSerial& serial, std::ostream& out) {
    link::Outcome o;
    pages::ActiveLineSplitter splitter;  // CR or LF ends a line, else the block's silence
    pages::ActiveTally tally;
    // The callback holds references to this function's locals, so it must be removed before they
    // go out of scope.
    serial.setBlockSink([&](const link::Bytes& block) {
        const MonitorTime now = pages::monitorNow();
        // The flag says that the block was full. A full block need not have ended in silence, so
        // an unfinished line at its end may go on in the next one.
        for (const link::Bytes& line : splitter.feed(block, block.size() >= link::kBlockBytes)) {
            const auto seen = tally.add(line, {}, {}, now);
            if (!seen.isNew)
                continue;
            const std::string shown = tabbed(
                {pages::formatSeen(now), pages::activeText(tally.rows()[seen.row].line.number)});
            o.log.push_back(shown);
            if (!options.json && !in.csvOut())
                out << shown << std::endl;
        }
    });
    const RunClock run{.seconds = in.seconds};
    while (run.more())
        serial.listen(run.left());
    // Needed before returning: `splitter`, `tally` and `o`, which the callback refers to, end with
    // this function.
    serial.setBlockSink({});
    o.values = {{"lines", std::to_string(tally.lines())},
                {"distinct", std::to_string(tally.rows().size())}};
    const pages::ExportTable table = pages::activeTable(tally.rows());
    o.rows = textRows(table);
    // Any line at all is Success and none is NoAnswer. Failure can only come later, in
    // monitorVerb, when a table was not written.
    o.verdict = tally.rows().empty() ? link::Verdict::NoAnswer : link::Verdict::Success;
    o.error = writeTables(in, table, "lines", out);
    return o;
}

}  // namespace

// Moves the first --serial and its value out of `args`, replacing a path given before the verb.
// One without a value stays behind, and readInputs refuses it, as it does a second --serial.
void takeMonitorSerial(std::vector<std::string>& args, std::string& serial) {
    // Written as i + 1 < size so that args[i + 1] exists and an empty list does not wrap below
    // zero.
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
    // The JSON object and the CSV table would both claim standard output, so the pair is refused
    // before anything is read.
    if (options.json && in->csvOut()) {
        return reportUnrun(options, "monitor", link::Verdict::BadInput,
                           "monitor: --csv -: standard output carries the JSON", out, err);
    }
    // A named reader takes precedence: with both --reader and --serial the run polls, and it
    // listens only when the port is all there is. `active` also guarantees that `serial` is not
    // null where it is dereferenced below.
    const bool active = options.reader.empty() && serial != nullptr;
    if (active && in->plot) {
        return reportUnrun(options, "monitor", link::Verdict::BadInput,
                           "monitor: --plot: the reader's own output has no picture, only the "
                           "polled tags",
                           out, err);
    }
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
    // A refusal from pollRun itself, such as an address it cannot use, has no table or counts to
    // show.
    if (o.verdict == link::Verdict::BadInput) {
        err << "orvanta-cli: " << o.error << "\n";
        return link::exitStatus(o.verdict);
    }
    // With --csv - the table is already on `out`, written by writeTables, so printing it again
    // would spoil the CSV. The header comes from an empty table of the same kind, which keeps its
    // columns in line with the rows.
    if (!in->csvOut()) {
        out << pages::tableHeader(active ? pages::activeTable({}) : pages::monitorTable({}), '\t')
            << "\n";
        for (const auto& row : o.rows)
            out << tabbed(row) << "\n";
    }
    // The counts go to `err`, so `out` can be piped on as a bare table.
    for (const auto& [name, value] : o.values)
        err << name << ": " << value << "\n";
    if (!o.error.empty())
        err << "orvanta-cli: monitor: " << o.error << "\n";
    return link::exitStatus(o.verdict);
}

}  // namespace orvanta::cli
