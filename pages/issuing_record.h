// The issuing record: one CSV line per write attempt that changed or may have changed a tag.
//
//   time,epc_before,epc_written,result
//   2026-12-15 14:05:09,E2005128930D011417401122,000000000000000000000001,written
//
// Each line is appended and flushed the moment the attempt's result is known; the file is opened
// for each line, so a record survives the program ending at any point.
#pragma once

#include <string>

#include "link/codec/result.h"
#include "pages/issuing_attempt.h"

namespace orvanta::pages {

inline constexpr const char* kRecordHeader = "time,epc_before,epc_written,result";

// The CSV line of `record`, without its line end.
std::string recordLine(const AttemptRecord& record);

class RecordFile {
public:
    explicit RecordFile(std::string path) : path_(std::move(path)) {}

    // Opens the file for appending (made with its header line when new or empty); the error
    // names the file and the reason.
    link::Result<bool> check() const;
    // Appends one line and flushes it; returns the error text, empty when written.
    std::string append(const AttemptRecord& record) const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The sinks of an attempt that writes to `file` (position: none).
IssuingSinks recordSinks(const RecordFile& file);

}  // namespace orvanta::pages
