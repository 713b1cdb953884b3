// GS1 issuing: ranges of SGTIN-96 serials checked before anything is sent, written on the virtual
// reader, and refused once the serial has no bits left.
#include "pages/gs1_issuing.h"

#include <stdlib.h>

#include <filesystem>

#include "ledger/open_ledger.h"
#include "link/codec/gs1_gtin.h"
#include "link/codec/gs1_uri.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

const std::string kGtin = "80614141123458";

TEST(Gs1Range, RefusedBeforeAnythingIsSentNamingThePart) {
    const EnglishTexts english;
    struct Case {
        Gs1RangeText text;
        const char* message;
    } cases[] = {
        {{"80614141123457", "7", "3", "1"}, "check digit 7 is wrong"},
        {{kGtin, "13", "3", "1"}, "company prefix length 13: 6 to 12"},
        {{kGtin, "x", "3", "1"}, "company prefix length \"x\": a number"},
        {{kGtin, "7", "8", "1"}, "filter 8: 0 to 7"},
        {{kGtin, "7", "3", "01"}, "serial \"01\": a number without leading zeros"},
        {{kGtin, "7", "3", "274877906944"}, "beyond its bits (largest 274877906943)"},
    };
    for (const auto& c : cases) {
        auto range = checkGs1Range(c.text);
        ASSERT_FALSE(range.ok()) << c.message;
        EXPECT_NE(range.error().find(c.message), std::string::npos) << range.error();
    }
    auto range = checkGs1Range({kGtin, "7", "3", "6789"});
    ASSERT_TRUE(range.ok()) << range.error();
    EXPECT_EQ(range->firstEpc, "3074257BF7194E4000001A85");
    EXPECT_EQ(*serialInRange(*range, "3074 257b f719 4e40 0000 1a86"), 6790u);
    // Another GTIN's SGTIN, another filter, a plain EPC: not the range.
    for (const char* other :
         {"3074257BF7194E8000001A85", "3054257BF7194E4000001A85", "000000000000000000000001"})
        EXPECT_NE(serialInRange(*range, other).error().find("is not an SGTIN-96 of GTIN"),
                  std::string::npos);
}

TEST(Gs1Range, ACountMustFitTheSerialsBits) {
    const EnglishTexts english;
    const std::uint64_t max = link::kSgtinSerialMax;
    EXPECT_EQ(*lastSerial(6789, "1", 3), 6791u);
    EXPECT_EQ(*lastSerial(6789, "10", 3), 6789u + 2 * 16);  // the step is hexadecimal
    EXPECT_EQ(*lastSerial(max - 2, "1", 3), max);
    EXPECT_EQ(*lastSerial(max, "1", 0), max);  // until stopped: the first tag at least
    EXPECT_NE(lastSerial(max - 1, "1", 3).error().find("3 tags from serial 274877906942 run past"),
              std::string::npos);
    EXPECT_FALSE(lastSerial(0, "2", max).ok());
    EXPECT_FALSE(lastSerial(0, "FFFFFFFFFFFFFFFFFF", 2).ok());  // wider than any serial
}

TEST(Gs1Range, TheLastSerialIsWrittenAndTheOneAfterItRefused) {
    const EnglishTexts english;
    auto reader = sim::makeVirtualReader();
    Context ctx{*reader, nullptr, "00", false, fixedTime};
    char name[] = "/tmp/orvanta-gs1-last-XXXXXX";
    const std::string dir = mkdtemp(name);
    ASSERT_TRUE(ledger::openLedger(dir + "/ledger.sqlite", nullptr, ledger::kDefaultTimeoutSeconds,
                                   ledger::LedgerAccess::Create));
    const Inputs last{{"gtin", kGtin},
                      {"company-prefix-length", "7"},
                      {"filter", "3"},
                      {"first-serial", std::to_string(link::kSgtinSerialMax)},
                      {"ledger", dir + "/ledger.sqlite"}};
    const link::Outcome o = runVerb(ctx, "write-epc", last);
    ASSERT_EQ(o.verdict, link::Verdict::Success) << o.error;
    EXPECT_EQ(outcomeValue(o, "uri"), "urn:epc:tag:sgtin-96:3.0614141.812345.274877906943");
    EXPECT_EQ(outcomeValue(o, "gtin"), kGtin);
    EXPECT_EQ(outcomeValue(o, "serial"), "274877906943");
    EXPECT_EQ(reader->core().tag(1)->epc(), link::pairsToBytes("3074257BF7194E7FFFFFFFFF"));

    // The range continues: it has no serial left, refused before anything is sent (a new tag in
    // the field would otherwise get the next EPC).
    Inputs next = last;
    next["first-serial"] = "";
    reader->core().clearTags();
    const link::Outcome refused = runVerb(ctx, "write-epc", next);
    EXPECT_EQ(refused.verdict, link::Verdict::BadInput);
    EXPECT_NE(refused.error.find("runs past 274877906943"), std::string::npos) << refused.error;
    EXPECT_EQ(outcomeValue(refused, "ledger"), "used");
    // A reversed step makes no serial range.
    next = last;
    next["reverse"] = "1";
    EXPECT_NE(runVerb(ctx, "write-epc", next).error.find("反加"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvanta::pages::test
