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

}  // namespace orvanta::pages::test
