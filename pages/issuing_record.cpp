// Appending the issuing record.
#include "pages/issuing_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace orvanta::pages {
namespace {

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Opens `path` for appending; a new or empty file gets the header line first.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> openForAppend(const std::string& path,
                                                              std::string& error) {
    // The pointer closes the file on every way out, so neither caller has to. When the open fails
    // it holds null and std::fclose is not called.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "a"),
                                                         std::fclose);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return file;
    }
    // Position 0 after opening means there is no content yet, so reopening for each record does
    // not repeat the header. A header that fails to write sets `error` but still returns an open
    // file: callers must test `error`, not the pointer.
    if (std::ftell(file.get()) == 0 && std::fprintf(file.get(), "%s\n", kRecordHeader) < 0)
        error = path + ": " + std::strerror(errno);
    return file;
}

}  // namespace

// The order of the fields must stay that of kRecordHeader. Month, day and time are padded, so
// 9:05:07 reads 09:05:07; an attempt not known to be written is recorded as "unknown".
std::string recordLine(const AttemptRecord& r) {
    const link::ClockTime& t = r.time;
    return std::to_string(t.year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + " " +
           twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second) + "," +
           r.epcBefore + "," + r.epcWritten + "," + (r.written ? "written" : "unknown");
}

link::Result<bool> RecordFile::check() const {
    std::string error;
    auto file = openForAppend(path_, error);
    if (!error.empty())
        return link::Error{"issuing record " + error};
    return true;
}

std::string RecordFile::append(const AttemptRecord& record) const {
    std::string error;
    auto file = openForAppend(path_, error);
    if (!error.empty())
        return error;
    const std::string line = recordLine(record) + "\n";
    // A short line may sit in the stream's buffer after fputs, so a full disk may show only at the
    // flush. Success is returned only after both.
    if (std::fputs(line.c_str(), file.get()) < 0 || std::fflush(file.get()) != 0)
        return path_ + ": " + std::strerror(errno);
    return {};
}

IssuingSinks recordSinks(const RecordFile& file) {
    IssuingSinks sinks;
    // The lambda keeps its own copy of `file`, so the sinks may outlive the caller's object.
    sinks.record = [file](const AttemptRecord& r) { return file.append(r); };
    return sinks;
}

}  // namespace orvanta::pages
