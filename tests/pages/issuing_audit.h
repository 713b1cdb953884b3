// Soak runs of tag issuing on a faulty tag stream, checked against the tags themselves: no EPC on
// two tags, no number skipped without a record, every issued EPC on a tag recorded. Shared by the
// soak test and the benchmark.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <optional>

#include "ledger/open_ledger.h"
#include "link/codec/epc_step.h"
#include "link/codec/hex_text.h"
#include "pages/gs1_issuing.h"
#include "pages/uhf_epc.h"
#include "sim/sim_reader.h"
#include "sim/tag_stream.h"

namespace orvanta::pages::test {

struct IssuingAudit {
    int doubled = 0;           // EPCs carried by more than one tag
    int unrecordedSkips = 0;   // numbers of the series passed without a record line
    int recordedTwice = 0;     // numbers with more than one record line
    int strayRecords = 0;      // record lines for numbers outside the series
    int unrecordedTags = 0;    // tags carrying an issued EPC the record does not hold
    int writtenNotOnATag = 0;  // "written" lines whose EPC no tag carries
    int written = 0;
    int unknown = 0;
    int tags = 0;

    bool clean() const {
        return doubled == 0 && unrecordedSkips == 0 && recordedTwice == 0 && strayRecords == 0 &&
               unrecordedTags == 0 && writtenNotOnATag == 0;
    }
};

// `records`: every line of the record; `tags`: the stream's tags (departed and present); the
// series runs from `first` by `step` up to, not including, `next`.
inline IssuingAudit auditIssuing(const std::vector<AttemptRecord>& records,
                                 const std::vector<sim::DepartedTag>& tags,
                                 const link::Bytes& factoryEpc, const std::string& first,
                                 const std::string& step, const std::string& next) {
    IssuingAudit a;
    std::map<std::string, int> lines;
    std::set<std::string> writtenEpcs;
    for (const AttemptRecord& r : records) {
        ++lines[r.epcWritten];
        if (r.written) {
            ++a.written;
            writtenEpcs.insert(r.epcWritten);
        } else {
            ++a.unknown;
        }
    }
    std::set<std::string> series;
    for (std::string n = first; n != next; n = *link::addstep(n, step, false)) {
        series.insert(n);
        const auto it = lines.find(n);
        if (it == lines.end())
            ++a.unrecordedSkips;
        else if (it->second > 1)
            ++a.recordedTwice;
        if (series.size() > 1000000)
            break;
    }
    for (const auto& [epc, count] : lines)
        a.strayRecords += series.count(epc) == 0;
    std::map<std::string, int> carried;
    for (const sim::DepartedTag& t : tags) {
        ++a.tags;
        if (t.epc != factoryEpc)
            ++carried[link::bytesToHexText(t.epc)];
    }
    for (const auto& [epc, count] : carried) {
        a.doubled += count > 1;
        a.unrecordedTags += lines.count(epc) == 0;
    }
    for (const std::string& epc : writtenEpcs)
        a.writtenNotOnATag += carried.count(epc) == 0;
    return a;
}

// The stream of a soak run: 700 ms in the field, 300 ms between tags, every fault at `rate` (late
// answers at half of it).
inline sim::StreamOptions faultyStream(double rate, std::uint32_t seed) {
    using namespace std::chrono_literals;
    sim::StreamOptions stream;
    stream.dwell = 700ms;
    stream.gap = 300ms;
    stream.lost = rate;
    stream.late = rate / 2;
    stream.fail = rate;
    stream.leave = rate;
    stream.seed = seed;
    return stream;
}

// A virtual reader on its own clock (2 ms latency) with `stream` in its field.
inline std::unique_ptr<sim::SimReader> soakReader(const sim::StreamOptions& stream) {
    auto reader = std::make_unique<sim::SimReader>(sim::Family::Uhf);
    reader->useVirtualTime();
    reader->setLatency(std::chrono::milliseconds(2));
    reader->startTagStream(stream);
    return reader;
}

// Every tag the stream has shown: those gone and the one in the field.
inline std::vector<sim::DepartedTag> streamTags(sim::SimReader& reader) {
    return reader.core().with([](sim::ReaderState& s) {
        std::vector<sim::DepartedTag> all = s.stream->departed();
        if (auto present = s.stream->present(s.module))
            all.push_back(*present);
        return all;
    });
}

// A soak run: `cycles` automatic attempts, 102 ms apart on the reader's clock, from `first`.
// Without a ledger the attempts number the tags themselves (plain EPCs); with one they issue the
// SGTIN-96 range of GTIN 80614141123458, filter 3, that the ledger's range holds from `first`.
struct SoakRun {
    sim::StreamOptions stream;
    int cycles = 400;
    std::string first = "000000000000000000000001";
    std::optional<LedgerChoice> ledger;
    link::Clock clock = link::localNow;
};

struct SoakResult {
    IssuingAudit audit;
    IssuingState state;
    std::string error;  // an attempt refused or not prepared, or the ledger not usable
};

inline SoakResult runSoak(const SoakRun& run) {
    using namespace std::chrono_literals;
    SoakResult result;
    auto reader = soakReader(run.stream);
    std::vector<AttemptRecord> records;
    IssuingSinks sinks;
    sinks.record = [&](const AttemptRecord& r) {
        records.push_back(r);
        return std::string();
    };
    Context ctx{*reader, nullptr, "00", false, run.clock};
    result.state.inputs.epc = run.first;
    const auto gs1 = checkGs1Range({"80614141123458", "7", "3", "0"});
    std::string next = run.first;
    for (int cycle = 0; cycle < run.cycles && result.error.empty(); ++cycle) {
        const auto job = run.ledger
                             ? prepareGs1Write(result.state.inputs, *gs1, "00", sinks, run.ledger)
                             : prepareWriteEpc(result.state.inputs, "00", sinks);
        if (!job) {
            result.error = job.error();
            break;
        }
        const link::Outcome o = (*job)(ctx);
        if (o.verdict == link::Verdict::BadInput || outcomeValue(o, "result") == "ledger-lost")
            result.error = o.error.empty() ? o.log.back() : o.error;
        result.state.apply(o);
        next = outcomeValue(o, "next_epc");
        reader->advanceTime(102ms);  // the pause: Edit61 ("2") + 100
    }
    result.audit =
        auditIssuing(records, streamTags(*reader), run.stream.factoryEpc, run.first, "1", next);
    return result;
}

// Opens the ledger file `path` with the SGTIN-96 range `range` starting at `first`.
inline link::Result<LedgerChoice> soakLedger(const std::string& path, const std::string& range,
                                             const std::string& first) {
    LedgerChoice choice;
    choice.location = path;
    choice.range = range;
    choice.station = "soak";
    if (auto made = ledger::openLedger(path, nullptr, ledger::kDefaultTimeoutSeconds,
                                       ledger::LedgerAccess::Create);
        !made)
        return link::Error{made.error()};
    auto ledger = ledger::sharedLedger(path);
    if (!ledger)
        return link::Error{ledger.error()};
    auto settled = (*ledger)->settle({range, first, "1", false, ledger::kSgtinScheme});
    if (!settled)
        return link::Error{settled.error()};
    if (!settled->refusal.empty())
        return link::Error{settled->refusal};
    return choice;
}

}  // namespace orvanta::pages::test
