// The ledger's schema steps on SQLite files: an older ledger brought up to date, and the
// counters per station kept right by every change a row can go through.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "ledger/open_ledger.h"
#include "ledger/schema.h"
#include "ledger/sqlite_link.h"

namespace orvanta::ledger {
namespace {

namespace fs = std::filesystem;

using Tally = std::map<std::string, std::tuple<long long, long long, long long>>;

// The tests set two tallies of a range side by side: tally() asks the ledger for the counters it
// keeps, while recount() counts the issue rows themselves. A counter that was missed or moved
// twice makes the two maps differ. Each test has its own folder and ledger file.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/orvanta-schema-XXXXXX";
        dir_ = mkdtemp(name);
        path_ = dir_ + "/ledger.sqlite";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The counts as the rows themselves give them, counted one by one.
    Tally recount(const std::string& range) {
        // A connection of its own, so the count sees what is stored in the file and not what the
        // ledger under test holds.
        auto sql = openSqlite(path_);
        EXPECT_TRUE(sql) << sql.error();
        auto rows =
            (*sql)->run("SELECT station, result FROM issues WHERE range_name = $1", {range});
        EXPECT_TRUE(rows) << rows.error();
        Tally t;
        for (const Row& r : *rows) {
            // The first row of a station creates its entry with zeros, before the result is looked
            // at. A station whose rows are none of the three results therefore still appears, and
            // the counters have to list it as well.
            auto& [written, unknown, pending] = t[*r[0]];
            written += *r[1] == "written";
            unknown += *r[1] == "unknown";
            pending += *r[1] == "pending";
        }
        return t;
    }
    // The tuple has to keep the order written, unknown, pending, as in recount(), or equal counts
    // would compare as different.
    static Tally tally(Ledger& l, const std::string& range) {
        auto counts = l.counts(range);
        EXPECT_TRUE(counts) << counts.error();
        Tally t;
        for (const auto& c : *counts)
            t[c.station] = {c.written, c.unknown, c.pending};
        return t;
    }

    std::string dir_, path_;
};

TEST_F(SchemaTest, CountersFollowEveryChangeOfARow) {
    auto opened = openLedger(path_, nullptr, kDefaultTimeoutSeconds, LedgerAccess::Create);
    ASSERT_TRUE(opened) << opened.error();
    Ledger& l = **opened;
    ASSERT_TRUE(l.createRange({"r", "epc", "0001", "1", false}));
    ASSERT_TRUE(l.createRange({"other", "epc", "0001", "1", false}));
    // The changes below refer to reservations by their place here: 0 is s1 in r, 1 is s2 in r, 2
    // is s1 in other, and 3 is the released number taken again by s2. Adding or moving a take()
    // shifts these places.
    std::vector<Reservation> held;
    const auto take = [&](const std::string& range, const std::string& station) {
        auto r = l.reserve(range, station, "E2");
        EXPECT_TRUE(r) << r.error();
        held.push_back(*r);
    };
    // Each change a row can go through, the counters compared with a recount after each.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"reserved", [&] { take("r", "s1"), take("r", "s2"), take("other", "s1"); }},
        {"written", [&] { ASSERT_TRUE(l.resolve(held[0], Resolution::Written)); }},
        {"released", [&] { ASSERT_TRUE(l.resolve(held[1], Resolution::Released)); }},
        {"released taken again", [&] { take("r", "s2"); }},
        {"unknown", [&] { ASSERT_TRUE(l.resolve(held[3], Resolution::Unknown)); }},
        {"seen on a tag", [&] { ASSERT_TRUE(l.markSeen("r", held[3].epc)); }},
        {"more pending", [&] { take("r", "s1"), take("r", "s3"); }},
        {"recovered", [&] { ASSERT_TRUE(l.recover("s1")); }},
        {"imported",
         [&] {
             // An imported row arrives as written without ever being pending, so the counters have
             // to follow an insert as well as an update.
             ASSERT_TRUE(
                 l.importRow({"2026-12-01 10:00:00", "old", "r", "E2", "00F0", "written", "", ""}));
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // An ASSERT that fails inside a change leaves only that lambda; the comparisons below
        // still run and the loop goes on.
        change();
        EXPECT_EQ(tally(l, "r"), recount("r"));
        // The second range has the same station and the same EPC, so a change that forgets to look
        // at the range name shows here.
        EXPECT_EQ(tally(l, "other"), recount("other"));
    }
    // s1, s2, s3 and the imported station old.
    EXPECT_EQ(tally(l, "r").size(), 4u);
}

TEST_F(SchemaTest, AnOlderLedgerIsBroughtUpToDateOnceWithItsRowsCounted) {
    {
        // A ledger as the first version left it, with rows.
        auto sql = openSqlite(path_);
        ASSERT_TRUE(sql) << sql.error();
        // Only the first step is applied, and the version is set to 1 by hand, because opening
        // through openLedger would bring the file up to date at once.
        std::vector<std::string> first = schemaSteps()[0].statements((*sql)->dialect());
        first.push_back("CREATE TABLE ledger_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        first.push_back("INSERT INTO ledger_meta VALUES ('schema_version', '1')");
        first.push_back("INSERT INTO ranges VALUES ('r', 'epc', '0004', '1', 0)");
        for (const char* row : {"('r', '0001', 's1', 'written')", "('r', '0002', 's1', 'unknown')",
                                "('r', '0003', 's2', 'pending')"}) {
            // Each literal gives range, number, station and result; the SELECT adds empty texts
            // for the two remaining columns.
            first.push_back(std::string("INSERT INTO issues (range_name, epc, station, result, "
                                        "epc_before, reserved_at) SELECT *, '', '' FROM (VALUES ") +
                            row + ")");
        }
        for (const auto& s : first)
            ASSERT_TRUE((*sql)->run(s)) << s;
    }
    auto l = openLedger(path_);
    ASSERT_TRUE(l) << l.error();
    EXPECT_EQ(tally(**l, "r"), recount("r"));
    // 0001 is written and 0002 unknown, both by s1; the pending 0003 belongs to s2.
    EXPECT_EQ(tally(**l, "r")["s1"], std::make_tuple(1LL, 1LL, 0LL));
    auto sql = openSqlite(path_);
    // However many steps there are, the stored version must reach the newest one, so this needs no
    // change when a step is added.
    EXPECT_EQ(*storedVersion(**sql), schemaVersion());
    // Rows from before locking was recorded say their tags were not locked; a lock outcome is
    // kept per number, and a word the ledger does not know is refused by the database.
    auto rows = (*l)->rows("r");
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_EQ(rows->size(), 3u);
    for (const auto& row : *rows)
        EXPECT_EQ(row.locked, "no") << row.epc;
    // These reservations are written by hand, since the rows never went through reserve(). The ids
    // 1 to 3 follow the order of the inserts above.
    Reservation first{1, "r", "s1", "0001", "", "", ""};
    ASSERT_TRUE((*l)->recordLock(first, LockOutcome::Yes));
    ASSERT_TRUE((*l)->recordLock({2, "r", "s1", "0002", "", "", ""}, LockOutcome::Failed));
    EXPECT_EQ((*(*l)->find("r", "0001"))->locked, "yes");
    EXPECT_EQ((*(*l)->find("r", "0002"))->locked, "failed");
    EXPECT_EQ((*(*l)->find("r", "0003"))->locked, "no");
    ASSERT_TRUE((*l)->recordLock({3, "r", "s2", "0003", "", "", ""}, LockOutcome::Unknown));
    EXPECT_EQ((*(*l)->find("r", "0003"))->locked, "unknown");
    // Sent as plain SQL past the ledger, so only a rule in the database itself can turn it down.
    EXPECT_FALSE((*sql)->run("UPDATE issues SET locked = 'maybe' WHERE id = 3"));
    // Opened again: nothing left to do, the counters not counted twice.
    l->reset();
    auto again = openLedger(path_);
    ASSERT_TRUE(again) << again.error();
    // Had the old rows been counted again, s1 would stand at 2 written and 2 unknown instead of 1
    // and 1.
    EXPECT_EQ(tally(**again, "r"), recount("r"));
}

TEST_F(SchemaTest, AStepThatFailsLeavesTheLedgerAsItWas) {
    {
        auto sql = openSqlite(path_);
        ASSERT_TRUE(sql);
        std::vector<std::string> first = schemaSteps()[0].statements((*sql)->dialect());
        first.push_back("CREATE TABLE ledger_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        first.push_back("INSERT INTO ledger_meta VALUES ('schema_version', '1')");
        // In the way of the next step.
        first.push_back("CREATE TABLE station_counts (x TEXT)");
        for (const auto& s : first)
            ASSERT_TRUE((*sql)->run(s)) << s;
    }
    // The step to version 2 wants to create station_counts and meets the table made above, so
    // opening has to fail.
    auto l = openLedger(path_);
    ASSERT_FALSE(l);
    EXPECT_NE(l.error().find("schema version 2"), std::string::npos) << l.error();
    auto sql = openSqlite(path_);
    // The version still names the last step that was completed, so a later opening would try the
    // same step again.
    EXPECT_EQ(*storedVersion(**sql), 1);
    // The column x exists only in the table put in the way: the failed step neither dropped nor
    // replaced it.
    EXPECT_TRUE((*sql)->run("SELECT x FROM station_counts"));
}

}  // namespace
}  // namespace orvanta::ledger
