// The ledger on SQLite files: reservations, resolutions, refusals, recovery, the schema's guard,
// the import of the old position and record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "ledger/legacy_import.h"
#include "ledger/names.h"
#include "ledger/open_ledger.h"
#include "ledger/sqlite_link.h"
#include "texts/texts.h"

namespace orvanta::ledger {
namespace {

namespace fs = std::filesystem;

// Each test works in a temporary folder of its own, so no range or row carries over from one test
// to another. The fixture only picks the path; the ledger file appears when a test opens it with
// Create access.
class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        text::setLanguage(text::Language::English);  // the messages as the English texts word them
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/orvanta-ledger-XXXXXX";
        dir_ = mkdtemp(name);
        path_ = dir_ + "/ledger.sqlite";
    }
    void TearDown() override {
        // The language is not tied to the fixture, so it is put back for whatever test runs next.
        text::setLanguage(text::Language::Chinese);
        fs::remove_all(dir_);
    }
    // Opening the same path again finds the rows already there, which the recovery test uses to
    // play a restarted station. A failure is reported with its reason and gives null.
    std::unique_ptr<Ledger> open() {
        auto l = openLedger(path_, nullptr, kDefaultTimeoutSeconds, LedgerAccess::Create);
        EXPECT_TRUE(l) << l.error();
        return l ? std::move(*l) : nullptr;
    }
    std::string dir_, path_;
};

TEST_F(LedgerTest, ReservesInOrderAndResolves) {
    auto l = open();
    // The first number is typed in lower case and comes back in upper case from reserve().
    ASSERT_TRUE(l->createRange({"default", "epc", "00000000000000000000000e", "1", false}));
    auto a = l->reserve("default", "s1", "E200");
    ASSERT_TRUE(a) << a.error();
    EXPECT_EQ(a->epc, "00000000000000000000000E");
    auto b = l->reserve("default", "s2", "E200");
    // Stations share one sequence: s2 gets the number after the one s1 took, although that one is
    // not resolved yet.
    EXPECT_EQ(b->epc, "00000000000000000000000F");
    ASSERT_TRUE(l->resolve(*a, Resolution::Written));
    ASSERT_TRUE(l->resolve(*b, Resolution::Unknown));
    // Released: the same station gets that number again, another station does not.
    auto c = l->reserve("default", "s1", "E200");
    ASSERT_TRUE(l->resolve(*c, Resolution::Released));
    // 10 went to s1 and was released, so it is kept for s1; s2 moves on to 11.
    EXPECT_EQ(l->reserve("default", "s2", "E200")->epc, "000000000000000000000011");
    EXPECT_EQ(l->reserve("default", "s1", "E201")->epc, c->epc);

    auto rows = l->rows("default");
    ASSERT_TRUE(rows);
    // Five reservations leave four rows, because taking 10 again reuses its row: 0E written, 0F
    // unknown, 10 pending, 11 pending.
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_EQ((*rows)[0].result, "written");
    EXPECT_EQ((*rows)[1].result, "unknown");
    EXPECT_EQ((*rows)[2].result, "pending");
    // The reused row holds the tag of the second attempt, E201, not the E200 of the first.
    EXPECT_EQ((*rows)[2].epcBefore, "E201");
    auto counts = l->counts("default");
    ASSERT_EQ(counts->size(), 2u);
    EXPECT_EQ((*counts)[0].station, "s1");
    // 0E is the written one of s1 and 10 its pending one; the released attempt leaves no count of
    // its own.
    EXPECT_EQ((*counts)[0].written, 1);
    EXPECT_EQ((*counts)[0].pending, 1);
    EXPECT_EQ((*counts)[1].unknown, 1);
}

TEST_F(LedgerTest, ReverseStepAndReservedNumbersPassed) {
    auto l = open();
    // With the last field true the leftmost byte counts as the lowest, so 0100 is 1 and the next
    // number is 0200.
    ASSERT_TRUE(l->createRange({"r", "epc", "0100", "1", true}));
    EXPECT_EQ(l->reserve("r", "s", "")->epc, "0100");
    EXPECT_EQ(l->reserve("r", "s", "")->epc, "0200");
    // Moved back by hand onto free numbers: the reserved one after them is passed over.
    ASSERT_TRUE(l->settle({"r", "FF00", "", false, ""}));
    EXPECT_EQ(l->reserve("r", "s", "")->epc, "FF00");
    // FF00 is 255 in this byte order; adding one carries into the second byte, giving 0001, which
    // is 256.
    EXPECT_EQ(l->reserve("r", "s", "")->epc, "0001");
}

TEST_F(LedgerTest, APlainRangeEndsWhereItsNumbersEnd) {
    auto l = open();
    // Forward FFFE, FFFF; reversed FEFF, FFFF; a step of 10 from FFE0: FFE0, FFF0.
    const std::tuple<const char*, const char*, bool, const char*> ranges[] = {
        {"f", "FFFE", false, "FFFF"}, {"r", "FEFF", true, "FFFF"}, {"s", "FFE0", false, "FFF0"}};
    // Steps are hexadecimal: 10 is sixteen, so FFE0 is followed by FFF0, and one more step would
    // need a third byte. In the reversed range FEFF stands for FFFE, one below the end.
    for (const auto& [name, first, reverse, last] : ranges) {
        const std::string step = std::string(name) == "s" ? "10" : "1";
        ASSERT_TRUE(l->createRange({name, "epc", first, step, reverse}));
        EXPECT_EQ(l->reserve(name, "s1", "")->epc, first);
        EXPECT_EQ(l->reserve(name, "s1", "")->epc, last);
        // Asked twice, because a refusal must leave the range as it was: the second answer has to
        // be the same refusal, not a wrapped number.
        for (int again = 0; again < 2; ++again) {
            auto end = l->reserve(name, "s1", "");
            ASSERT_TRUE(end) << end.error();
            // Running out is not an error of the ledger: the call succeeds with an empty EPC and
            // the reason in refusal. Callers have to look at both.
            EXPECT_EQ(end->epc, "");
            EXPECT_NE(end->refusal.find(std::string("ends at ") + last), std::string::npos)
                << end->refusal;
            EXPECT_NE(end->refusal.find("largest EPC of 2 bytes is FFFF"), std::string::npos);
        }
        EXPECT_EQ(l->rows(name)->size(), 2u);  // nothing reserved or released past the end
        // Said before anything is sent, and a typed last number is a number of the range.
        EXPECT_NE(l->settle({name, "", "", reverse, ""})->exhausted, "");
    }
    // A first number that is also the last is still issued; the end only concerns the number after
    // it.
    ASSERT_TRUE(l->createRange({"last", "epc", "FFFF", "1", false}));
    EXPECT_EQ(l->reserve("last", "s1", "")->epc, "FFFF");
    // A range is made from a named first EPC only.
    auto unnamed = l->settle({"fresh", "", "1", false, ""});
    ASSERT_TRUE(unnamed);
    EXPECT_NE(unnamed->refusal.find("has no range fresh"), std::string::npos);
    // The refused wish made nothing: the lookup itself succeeds and holds no range.
    EXPECT_FALSE(*l->range("fresh"));
}

// Quotes, commas, pipes and a leading equals sign are allowed. What is refused is an empty or
// overlong name, a blank at either end (the wide U+3000 too), control characters, direction and
// line-separator characters, and bytes that are not UTF-8.
TEST(RangeNames, PrintableOneToSixtyFourNoBlankAtEitherEnd) {
    // There is no fixture here, so the test sets the language itself and puts it back at its end.
    text::setLanguage(text::Language::English);
    const std::pair<std::string, bool> names[] = {
        {"default", true},   {"线-1", true},
        {"=cmd|x", true},    {"a,b \"c\"", true},
        {"🙂", true},      {std::string(64, 'x'), true},
        {"", false},         {std::string(65, 'x'), false},
        {" a", false},       {"a ", false},
        {"a\u3000", false},  {"a\nb", false},
        {"a\tb", false},     {"a\x7f", false},
        {"a\u0085", false},  {"a\u202eb", false},
        {"a\u2028b", false}, {"\xff\xfe", false},
    };
    for (const auto& [name, fine] : names)
        EXPECT_EQ(static_cast<bool>(checkName("range", name)), fine) << name;
    // The first argument is the label that opens the message, so a command line option can be
    // named as it was typed.
    EXPECT_NE(checkName("--range", "").error().find("--range: a name of 1 to 64 printable"),
              std::string::npos);
    text::setLanguage(text::Language::Chinese);
}

TEST_F(LedgerTest, DatabaseRefusesADoubledNumber) {
    auto l = open();
    ASSERT_TRUE(l->createRange({"default", "epc", "0001", "1", false}));
    // The reservation alone occupies the number; it need not be resolved for the insert below to
    // collide.
    ASSERT_TRUE(l->reserve("default", "s", "A"));
    // Whatever path the code takes, the unique key holds.
    auto sql = openSqlite(path_);
    // Written through a second connection, past the Ledger class. The station differs from the one
    // that holds 0001, so the refusal shows that the key does not depend on the station.
    auto again = (*sql)->run(
        "INSERT INTO issues (range_name, epc, station, epc_before, result, reserved_at) VALUES "
        "('default', '0001', 'x', '', 'pending', 'now')");
    EXPECT_FALSE(again);
    EXPECT_NE(again.error().find("UNIQUE"), std::string::npos);
}

// Another program holding the file's lock past the timeout: named in words, the number reserved
// before stays pending, and all goes on once the lock is let go.
TEST_F(LedgerTest, ALedgerHeldByAnotherProgramIsNamedAndLeavesTheNumberPending) {
    // One second instead of the default keeps the wait short, and the expected message below
    // quotes this number.
    auto made = openLedger(path_, nullptr, 1, LedgerAccess::Create);
    ASSERT_TRUE(made) << made.error();
    auto& l = *made;
    ASSERT_TRUE(l->createRange({"default", "epc", "0001", "1", false}));
    auto taken = l->reserve("default", "s", "A");
    ASSERT_TRUE(taken);
    auto other = openSqlite(path_);
    // The exclusive transaction stays open on the second connection until the ROLLBACK, so every
    // call of the ledger in between meets the lock.
    ASSERT_TRUE(other && (*other)->run("BEGIN EXCLUSIVE"));
    // Both calls are made, in this order, while the list is built, so each waits out its own
    // timeout before the first comparison.
    for (const auto& failed : {l->resolve(*taken, Resolution::Written).error(),
                               l->reserve("default", "s", "B").error()}) {
        EXPECT_EQ(failed, "ledger " + path_ +
                              " is held by another program, not let go within 1 s (close the "
                              "program using it, or try again later)");
    }
    ASSERT_TRUE((*other)->run("ROLLBACK"));
    EXPECT_EQ((*l->find("default", "0001"))->result, "pending");
    // The outer result says whether the lookup worked, the inner one whether there is such a row.
    // The failed reserve left none, so 0002 is still free and is handed out below without a gap.
    EXPECT_FALSE(l->find("default", "0002").value());
    ASSERT_TRUE(l->resolve(*taken, Resolution::Written));
    EXPECT_EQ(l->reserve("default", "s", "B")->epc, "0002");
}

TEST_F(LedgerTest, TypedStartOnAnIssuedNumberIsRefused) {
    auto l = open();
    // A wish that names a first EPC makes the range when there is none yet.
    ASSERT_TRUE(l->settle({"default", "0001", "1", false, ""}));
    // Issues 0001, 0002 and 0003, which leaves 0004 as the next number.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(l->resolve(*l->reserve("default", "bench-2", "E2"), Resolution::Written));
    // The empty step leaves the range's step alone. The refusal comes inside a successful result,
    // together with the range as it still stands.
    auto refused = l->settle({"default", "0002", "", false, ""});
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->refusal.find("EPC 0002 was already issued"), std::string::npos);
    EXPECT_NE(refused->refusal.find("by station bench-2 (written)"), std::string::npos);
    EXPECT_NE(refused->refusal.find("the next free number is 0004"), std::string::npos);
    EXPECT_EQ(refused->range.next, "0004");
    // Read back from the ledger, to show that the stored position did not move either.
    EXPECT_EQ((*l->range("default"))->next, "0004");
    // The range's own next number, typed as it stands, is no move.
    EXPECT_EQ(l->settle({"default", "0004", "", false, ""})->refusal, "");
    // G is no hexadecimal digit, and a step of 0 would never leave the first number.
    EXPECT_NE(l->settle({"default", "0G", "", false, ""})->refusal, "");
    EXPECT_NE(l->settle({"default", "", "0", false, ""})->refusal, "");
}

TEST_F(LedgerTest, Sgtin96RangeStepsTheSerialRecordsGtinAndSerialAndEnds) {
    auto l = open();
    // 3074257BF7194E7FFFFFFFFE: urn:epc:tag:sgtin-96:3.0614141.812345.274877906942
    const RangeWish wish{"gs1", "3074257BF7194E7FFFFFFFFE", "1", false, kSgtinScheme};
    // The serial is the low 38 bits of the EPC, so the largest is 2^38 - 1 = 274877906943. This
    // start is one below it and leaves two numbers.
    ASSERT_EQ(l->settle(wish)->refusal, "");
    EXPECT_EQ((*l->range("gs1"))->scheme, kSgtinScheme);
    auto a = l->reserve("gs1", "s1", "E2");
    auto b = l->reserve("gs1", "s2", "E2");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->epc, "3074257BF7194E7FFFFFFFFE");
    EXPECT_EQ(b->epc, "3074257BF7194E7FFFFFFFFF");  // the last serial is issued like any other
    // Then the range has run out: refused, nothing reserved, the item reference never reached.
    auto c = l->reserve("gs1", "s1", "E2");
    ASSERT_TRUE(c) << c.error();
    EXPECT_NE(c->refusal.find("runs past 274877906943"), std::string::npos) << c->refusal;
    // Settling with empty fields changes nothing and reports the end in the same words as
    // reserve(), so an operator can be told before a tag is touched.
    EXPECT_EQ(l->settle({"gs1", "", "", false, kSgtinScheme})->exhausted, c->refusal);
    ASSERT_TRUE(l->resolve(*a, Resolution::Written));
    ASSERT_TRUE(l->resolve(*b, Resolution::Released));
    // The range has run out, yet the released number is still handed out: what a station gave back
    // is looked at before the end of the range.
    EXPECT_EQ(l->reserve("gs1", "s2", "E3")->epc, b->epc);  // released: its station takes it
    const auto rows = *l->rows("gs1");
    ASSERT_EQ(rows.size(), 2u);
    // Company prefix 0614141 and item 812345 make the GTIN: the leading 8 moves to the front,
    // giving 8 0614141 12345, and the check digit 8 closes it.
    EXPECT_EQ(rows[0].gtin, "80614141123458");
    EXPECT_EQ(rows[0].serial, "274877906942");
    EXPECT_EQ(rows[1].serial, "274877906943");
    // A typed issued number names no free one after it; what is no SGTIN-96 makes no such range.
    EXPECT_NE(l->settle({"gs1", "3074257BF7194E7FFFFFFFFE", "", false, kSgtinScheme})
                  ->refusal.find("no free number follows it"),
              std::string::npos);
    // One reason each: the first EPC does not begin with the SGTIN-96 header 30, the second asks
    // for reversed bytes, and the third steps by hexadecimal 4000000000, which is 2^38 and so
    // larger than any serial.
    for (const RangeWish& bad :
         {RangeWish{"g2", "000000000000000000000001", "1", false, kSgtinScheme},
          RangeWish{"g2", "3074257BF7194E4000001A85", "1", true, kSgtinScheme},
          RangeWish{"g2", "3074257BF7194E4000001A85", "4000000000", false, kSgtinScheme}})
        EXPECT_NE(l->settle(bad)->refusal, "") << bad.epc << " " << bad.step;
    // A plain range's rows carry no GTIN.
    ASSERT_TRUE(l->createRange({"plain", kPlainScheme, "0001", "1", false}));
    ASSERT_TRUE(l->reserve("plain", "s1", ""));
    EXPECT_EQ((*l->rows("plain"))[0].gtin, "");
}

TEST_F(LedgerTest, PendingRowsOfAStoppedStationBecomeUnknownAndSeenTagsWritten) {
    {
        // The inner block closes the ledger without resolving anything, which leaves the file as a
        // stopped station would.
        auto l = open();
        ASSERT_TRUE(l->createRange({"default", "epc", "0001", "1", false}));
        ASSERT_TRUE(l->reserve("default", "s1", ""));
        ASSERT_TRUE(l->reserve("default", "s2", ""));
    }  // the process ends with both pending
    auto l = open();
    // Recovery concerns the named station only and returns the numbers whose outcome it had to
    // call unknown. Those of s2 are left alone, since that station may still be at work.
    auto recovered = l->recover("s1");
    ASSERT_TRUE(recovered);
    EXPECT_EQ(*recovered, std::vector<std::string>{"0001"});
    EXPECT_TRUE(l->recoveredOnce("s1"));
    EXPECT_EQ((*l->counts("default"))[1].pending, 1);  // s2 has not come back
    // Finding the number on a tag settles the doubt, so the unknown row becomes written.
    ASSERT_TRUE(l->markSeen("default", "0001"));
    EXPECT_EQ((*l->find("default", "0001"))->result, "written");
    // A number that was never issued is an empty value, not an error.
    EXPECT_FALSE(*l->find("default", "0009"));
}

TEST_F(LedgerTest, NewerSchemaAndUnwritableFileAreRefused) {
    {
        auto l = open();
        auto sql = openSqlite(path_);
        // The 9 has to stay above the version this code writes; once the schema gets that far, the
        // test needs a larger one.
        ASSERT_TRUE((*sql)->run("UPDATE ledger_meta SET value = '9' WHERE key = 'schema_version'"));
    }
    auto newer = openLedger(path_);
    ASSERT_FALSE(newer);
    EXPECT_NE(newer.error().find("version 9"), std::string::npos);

    // A folder that is a file: no ledger there, for root too.
    std::ofstream(dir_ + "/plain") << "x";
    auto blocked = openLedger(dir_ + "/plain/ledger.sqlite");
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.error().find(dir_ + "/plain/ledger.sqlite"), std::string::npos);
}

TEST_F(LedgerTest, ImportsTheOldPositionAndRecordOnce) {
    // The position is taken from epc, the number to come; epcbuf holds 00000009 here and must not
    // be picked instead.
    std::ofstream(dir_ + "/issuing.ini")
        << "[issuing]\nepc=0000000A\nepcbuf=00000009\nreverse=false\n"
           "step=2\n";
    std::ofstream(dir_ + "/record.csv")
        << "time,epc_before,epc_written,result\n2026-12-01 10:00:00,E2,00000007,written\n"
           "2026-12-01 10:00:05,E2,00000008,unknown\nbroken line\n";
    auto l = open();
    auto moved = importLegacy(*l, dir_ + "/issuing.ini", dir_ + "/record.csv", "bench");
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_TRUE(moved->imported);
    // The heading and the broken line are left out without failing the import, so two rows remain.
    EXPECT_EQ(moved->rows, 2);
    EXPECT_EQ(moved->next, "0000000A");
    EXPECT_EQ((*l->range("default"))->step, "2");
    EXPECT_EQ((*l->find("default", "00000008"))->result, "unknown");
    // A second import succeeds but does nothing; otherwise it could add the rows again or set the
    // position back.
    EXPECT_FALSE(importLegacy(*l, dir_ + "/issuing.ini", dir_ + "/record.csv", "bench")->imported);
    EXPECT_EQ(l->reserve("default", "bench", "")->epc, "0000000A");
}

}  // namespace
}  // namespace orvanta::ledger
