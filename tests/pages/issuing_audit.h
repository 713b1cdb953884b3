// Checks a run of tag issuing against the tags themselves: no EPC on two tags, no number skipped
// without a record, every issued EPC on a tag recorded. Shared by the soak test and the benchmark.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "link/codec/epc_step.h"
#include "link/codec/hex_text.h"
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

}  // namespace orvanta::pages::test
