// Write attempts that take their numbers from a ledger (an SQLite file): reserved before the
// write, resolved with its outcome, refusals at the click, a stopped station's pending rows, a
// ledger lost.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "ledger/open_ledger.h"
#include "ledger/sqlite_link.h"
#include "pages/uhf_epc.h"
#include "tests/pages/module_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Verdict;

const std::string kTagEpc = "E2005128930D011417401122";
const std::string kFirst = "000000000000000000000001";
const std::string kSecond = "000000000000000000000002";

struct LedgerWriteTest : PageTest {
    EnglishTexts english;  // the ledger's texts as the English catalogue words them
    std::string dir;
    LedgerChoice choice;
    WriteInputs in;

    void SetUp() override {
        char name[] = "/tmp/orvanta-issuing-ledger-XXXXXX";
        dir = mkdtemp(name);
        choice.location = dir + "/ledger.sqlite";
        choice.station = "bench-1";
        ASSERT_TRUE(ledger::openLedger(choice.location, nullptr, ledger::kDefaultTimeoutSeconds,
                                       ledger::LedgerAccess::Create));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    link::Outcome attempt() {
        reader.sent.clear();
        return runJob(prepareWriteEpc(in, "00", {}, choice), ctx);
    }
    void answerUpToTheWrite(const std::string& tagEpc = kTagEpc) {
        reader.answer(inventoryAnswer(tagEpc));
        reader.answer(passThroughAnswer(moduleHex(0x0C, "00")));
    }
    void answerWritten() {
        reader.answer(passThroughAnswer(moduleHex(0x49, "0E3000" + kTagEpc + "00")));
    }
    std::string resultOf(const std::string& epc) {
        auto row = (*ledger::sharedLedger(choice.location))->find("default", epc);
        return row && *row ? (*row)->result : "none";
    }
    std::string lastField(const link::Outcome& o, const std::string& name) {
        std::string text;
        for (const auto& [field, value] : o.fields)
            text = field == name ? value : text;
        return text;
    }
};

TEST_F(LedgerWriteTest, NumbersComeFromTheRangeAndIssuedTagsAreLeftAlone) {
    answerUpToTheWrite();
    answerWritten();
    auto o = attempt();  // a new range starts at the first EPC
    EXPECT_EQ(o.verdict, Verdict::Success);
    EXPECT_EQ(o.log.back(), writtenText() + kFirst);
    EXPECT_EQ(resultOf(kFirst), "written");
    EXPECT_EQ(lastField(o, "Edit54"), kSecond);
    EXPECT_EQ(outcomeValue(o, "next_epc"), kSecond);

    // Any number the range issued is left alone, not only epcbuf's.
    in.epc = "";
    in.epcbuf = kEpcbufStart;
    reader.answer(inventoryAnswer(kFirst));
    o = attempt();
    EXPECT_EQ(reader.sent.size(), 1u);
    EXPECT_EQ(outcomeValue(o, "result"), "skipped");

    // The module refuses (FF): released, and this station's next attempt takes it again.
    answerUpToTheWrite();
    reader.answer(passThroughAnswer(moduleHex(0xFF, "96")));
    o = attempt();
    EXPECT_EQ(outcomeValue(o, "result"), "failed");
    EXPECT_EQ(resultOf(kSecond), "released");
    EXPECT_EQ(outcomeValue(o, "next_epc"), kSecond);
    o = attempt();  // no tag: the station's next number is still the one it released
    EXPECT_EQ(outcomeValue(o, "next_epc"), kSecond);
    answerUpToTheWrite();
    answerWritten();
    o = attempt();
    EXPECT_EQ(o.log.back(), writtenText() + kSecond);
    EXPECT_EQ(resultOf(kSecond), "written");
}

TEST_F(LedgerWriteTest, AnIssuedNumberTypedIsRefusedBeforeAnythingIsSent) {
    answerUpToTheWrite();
    answerWritten();
    ASSERT_EQ(attempt().verdict, Verdict::Success);
    in.epc = "0000 0000 0000 0000 0000 0001";
    const auto o = attempt();
    EXPECT_TRUE(reader.sent.empty());
    EXPECT_EQ(o.verdict, Verdict::BadInput);
    EXPECT_NE(o.error.find("EPC " + kFirst + " was already issued"), std::string::npos);
    EXPECT_NE(o.error.find("station bench-1 (written)"), std::string::npos);
    EXPECT_NE(o.error.find("next free number is " + kSecond), std::string::npos);
    EXPECT_EQ(lastField(o, "Edit54"), kSecond);
}

TEST_F(LedgerWriteTest, AStoppedStationsPendingNumbersBecomeUnknownAndASeenOneWritten) {
    {
        auto other = ledger::openLedger(choice.location);
        ASSERT_TRUE((*other)->createRange({"default", "epc", kFirst, "1", false}));
        ASSERT_TRUE((*other)->reserve("default", "bench-1", kTagEpc));  // then the power went
    }
    // The tag in the field carries the number the stopped write left pending.
    in.epc = "";
    reader.answer(inventoryAnswer(kFirst));
    const auto o = attempt();
    ASSERT_GE(o.log.size(), 2u) << ::testing::PrintToString(o.log);
    EXPECT_EQ(o.log[0],
              "ledger: station bench-1 stopped during 1 write(s); recorded as unknown, never "
              "issued again: " +
                  kFirst);
    EXPECT_NE(o.log[1].find("EPC " + kFirst + ", recorded unknown, is on this tag"),
              std::string::npos);
    EXPECT_EQ(reader.sent.size(), 1u);
    EXPECT_EQ(resultOf(kFirst), "written");
}

TEST_F(LedgerWriteTest, ALedgerThatCannotBeUsedStopsIssuingWithNothingSent) {
    text::setLanguage(text::Language::Chinese);  // the default
    // A location that is no ledger is refused before anything opens.
    std::ofstream(dir + "/file") << "x";
    choice.location = dir + "/file/ledger.sqlite";
    answerUpToTheWrite();
    auto o = attempt();
    EXPECT_TRUE(reader.sent.empty());
    EXPECT_EQ(o.verdict, Verdict::BadInput);
    EXPECT_NE(o.error.find(dir + "/file 不是文件夹"), std::string::npos) << o.error;

    // A ledger this program cannot use (a newer schema) stops issuing as a lost one.
    choice.location = dir + "/ledger.sqlite";
    ASSERT_TRUE((*ledger::openSqlite(choice.location))
                    ->run("UPDATE ledger_meta SET value = '99' WHERE key = 'schema_version'"));
    o = attempt();
    EXPECT_TRUE(reader.sent.empty());
    EXPECT_EQ(o.verdict, Verdict::NoAnswer);
    EXPECT_EQ(outcomeValue(o, "result"), "ledger-lost");
    EXPECT_EQ(o.log.back().rfind("账本不可用，发卡已停止（没有账本不写卡）：ledger " + dir, 0), 0u)
        << o.log.back();

    choice.location = "postgresql://me:secret@localhost/db";
    auto refused = prepareWriteEpc(in, "00", {}, choice);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("holds a password"), std::string::npos);
    EXPECT_EQ(refused.error().find("secret"), std::string::npos);
}

}  // namespace
}  // namespace orvanta::pages::test
