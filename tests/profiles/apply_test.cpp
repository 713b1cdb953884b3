// Applying profiles to the virtual reader: what it keeps, the address followed, failures named.
#include <gtest/gtest.h>

#include "profiles/profile_apply.h"
#include "sim/sim_reader.h"

namespace orvanta::profiles::test {
namespace {

using namespace std::chrono_literals;

// The address stands first in the list on purpose: preparation has to move it to the end. Names
// such as settings[3] count places in this list from 0, so wiegand-format stays 3 whatever the
// order of sending.
constexpr const char* kLot = R"({"orvanta_profile": 1, "name": "lot", "settings": [
  {"verb": "set-address", "inputs": {"new-address": "05"}},
  {"verb": "set-format", "inputs": {"format": "0A", "semicolon": "1"}},
  {"verb": "rf-power", "inputs": {"value": "7"}},
  {"verb": "wiegand-format", "inputs": {"value": "1"}},
  {"verb": "prefix", "inputs": {"byte1": "0D", "byte2": "", "byte3": "", "byte4": ""}},
  {"verb": "read-mode", "inputs": {"mode": "multi"}}]})";

// The text must be one that prepares, since the value is handed on directly. EXPECT_ is used
// because ASSERT_ can't stand in a function that returns a value.
PreparedProfile prepared(const std::string& text) {
    auto p = prepareProfileText(text, "00", processEnvironment, Secrets::Required);
    EXPECT_TRUE(p) << p.error();
    return *p;
}

// Passes the first `frames` exchanges to the virtual reader; then the reader is gone.
struct VanishingReader : link::Reader {
    // Held by reference, so the virtual reader must outlive this wrapper.
    sim::SimReader& inner;
    int frames;
    link::Transfer exchange(const link::Bytes& frame, std::chrono::milliseconds wait) override {
        // The count falls on each call, even below zero, so once the reader is gone it stays gone.
        // With 2, the first two exchanges pass and the third fails.
        if (frames-- > 0)
            return inner.exchange(frame, wait);
        return {link::Transfer::Status::WriteFailed, {}, "gone"};
    }
    std::string describe() const override { return "vanishing"; }
    VanishingReader(sim::SimReader& r, int n) : inner(r), frames(n) {}
};

TEST(ProfileApply, TheReaderKeepsEverySettingAndIsFollowedToItsNewAddress) {
    sim::SimReader reader;
    pages::Context ctx{reader};
    std::vector<std::string> seen;
    const auto result = applyProfile(prepared(kLot), ctx, false,
                                     [&](const StepResult& s) { seen.push_back(s.verb); });
    EXPECT_TRUE(result.ok()) << result.firstFailed;
    // Six steps are reported in sending order, and the address comes last although it is first in
    // kLot. Sent earlier, it would leave the settings after it addressed to the old number.
    EXPECT_EQ(seen.back(), "set-address");
    EXPECT_EQ(seen.size(), 6u);
    // applyProfile changes the caller's context, so later commands through ctx reach the reader at
    // 05.
    EXPECT_EQ(ctx.address, "05");
    EXPECT_TRUE(result.differences.empty());
    EXPECT_EQ(result.report.address, "05");
    EXPECT_EQ(result.report.serial, "2026121500000001");
    EXPECT_EQ(result.report.version, "SIM-UHF V1.0");
    // Looks at the reader's own state, not its answers. Address and format are read as hex ("0A"
    // gives 0x0A), and the empty prefix bytes are dropped, leaving one.
    reader.core().with([](sim::ReaderState& s) {
        EXPECT_EQ(s.settings.address, 0x05);
        EXPECT_EQ(s.settings.format.code, 0x0A);
        EXPECT_EQ(s.settings.format.semicolon, 0x01);
        EXPECT_EQ(s.settings.uhf.rfPower, 7);
        EXPECT_EQ(s.settings.uhf.wiegandFormat, 1);
        EXPECT_EQ(s.settings.prefix, (link::Bytes{0x0D}));
        EXPECT_EQ(s.settings.readMode, sim::ReadMode::ActiveMulti);
    });
}

TEST(ProfileApply, DiffShowsWhatTheReaderReportsOtherwise) {
    sim::SimReader reader;
    pages::Context ctx{reader};
    const PreparedProfile profile = prepared(kLot);
    // Nothing has been applied, so the profile is compared with a fresh reader. Only format and
    // address show up, in sending order, with the profile's value before the reader's.
    const auto found = differences(profile, readReader(ctx));
    std::vector<std::string> settings;
    for (const auto& d : found)
        settings.push_back(d.setting + " " + d.profile + "/" + d.reader);
    EXPECT_EQ(settings,
              (std::vector<std::string>{"set-format format 0A/0F", "set-format semicolon 1/0",
                                        "set-address new-address 05/00"}));
    // The reader's report doesn't cover these four, so a difference in them can't appear in the
    // list above.
    EXPECT_EQ(unreported(profile),
              (std::vector<std::string>{"rf-power", "wiegand-format", "prefix", "read-mode"}));
}

TEST(ProfileApply, AFailureStopsThereUnlessKeepingOn) {
    const std::string text = R"({"orvanta_profile": 1, "name": "lot", "settings": [
      {"verb": "rf-power", "inputs": {"value": "5"}}, {"verb": "terminator"}]})";
    for (bool keepGoing : {false, true}) {
        sim::SimReader reader;
        // Set before applying, so the fault meets the first setting sent, rf-power. Each turn has
        // its own reader and fault.
        reader.injectFault(sim::Fault::status02());
        pages::Context ctx{reader};
        const auto result = applyProfile(prepared(text), ctx, keepGoing);
        EXPECT_EQ(result.firstFailed, "settings[0] (rf-power)");
        // Stopping leaves the failed step alone in the list; keeping on adds terminator, while
        // firstFailed still names rf-power.
        EXPECT_EQ(result.steps.size(), keepGoing ? 2u : 1u);
        EXPECT_EQ(result.steps[0].outcome.verdict, link::Verdict::Failure);
    }
}

TEST(ProfileApply, AReaderGoneMidwayNamesTheLastSettingSent) {
    sim::SimReader inner;
    // Two exchanges carry set-format and rf-power; the third, wiegand-format, gets no answer.
    VanishingReader reader(inner, 2);
    pages::Context ctx{reader};
    const auto result = applyProfile(prepared(kLot), ctx, true);
    EXPECT_EQ(result.firstFailed, "settings[3] (wiegand-format)");
    ASSERT_EQ(result.steps.size(), 3u);  // keep-going or not: nobody is left to answer
    EXPECT_EQ(result.steps.back().outcome.verdict, link::Verdict::NoAnswer);
    // The address would have gone last and was not reached, so the context must still hold the old
    // one.
    EXPECT_EQ(ctx.address, "00");
}

}  // namespace
}  // namespace orvanta::profiles::test
