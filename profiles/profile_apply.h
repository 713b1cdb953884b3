// Applying a prepared profile to one reader, and reading back what the reader can report.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link/codec/outcome.h"
#include "pages/context.h"
#include "profiles/profile_check.h"

namespace orvanta::profiles {

// What the reader reports of itself: one 83 exchange (its address and output format, and the
// serial number where the answer carries it after the format) and its version (C0).
struct ReaderReport {
    link::Outcome outcome;  // the log lines of both reads; Success when both answered success
    std::string address;
    std::vector<std::pair<std::string, std::string>> format;  // named as set-format's inputs
    std::string serial;                                       // 16 hexadecimal digits, or empty
    std::string version;
};
ReaderReport readReader(pages::Context& ctx);

// A setting the reader reports otherwise than the profile sets it.
struct Difference {
    std::string setting;  // "set-format format", "set-address new-address"
    std::string profile;
    std::string reader;
    std::string verb;   // "set-format"
    std::string input;  // "format"
};

// Compares what the profile sets with what the reader reported; settings it cannot report are
// not compared (unreported() names them).
std::vector<Difference> differences(const PreparedProfile& profile, const ReaderReport& report);
std::vector<std::string> unreported(const PreparedProfile& profile);
// "set-format format: profile 0A, reader 0F"; the window names the setting `shownAs`, by its
// caption.
std::string differenceLine(const Difference& d, const std::string& shownAs = {});

// ApplyResult::firstFailed when every setting took but the reader reports otherwise; the record
// keeps it as it is, whatever the language.
inline constexpr const char* kReadBack = "read-back";

struct StepResult {
    std::size_t index = 0;
    std::string verb;
    link::Outcome outcome;
};

struct ApplyResult {
    std::vector<StepResult> steps;  // in the order sent
    // The first setting that did not succeed ("settings[3] (rf-power)"), or kReadBack when
    // every setting took but the reader reports otherwise; empty on success.
    std::string firstFailed;
    ReaderReport report;  // after the settings, at the address the profile left
    std::vector<Difference> differences;
    bool ok() const { return firstFailed.empty(); }
};

// Sends the settings in order and logs each as its page does (`onStep` sees each as it comes
// back); stops at the first that does not succeed unless `keepGoing`. A new address is followed:
// `ctx.address` is changed when the reader took it. Then reads the reader back and compares.
// firstFailed as the operator reads it: the entry, or the read-back in the tool's language.
std::string failedSetting(const std::string& firstFailed);
// The line that ends an apply: applied, or where it failed.
std::string applySummary(const PreparedProfile& profile, const ApplyResult& result);

ApplyResult applyProfile(const PreparedProfile& profile, pages::Context& ctx, bool keepGoing,
                         const std::function<void(const StepResult&)>& onStep = {});

}  // namespace orvanta::profiles
