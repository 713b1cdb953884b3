// The ledger's commits and the disk: a reservation is synced before it returns, a resolution is
// not waited on and goes to the disk with the next reservation's sync. Watched from SQLite's own
// file layer: a layer over the system's that counts the log's writes and syncs.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "ledger/open_ledger.h"
#include "ledger/sqlite_link.h"
#include "texts/texts.h"

namespace orvanta::ledger {
namespace {

namespace fs = std::filesystem;

// The write-ahead log's syncs, and whether it was written to since the last one. The log is one
// file: a sync through any connection's handle writes out what every handle wrote before it.
struct LogState {
    int syncs = 0;
    bool unsynced = false;
    bool powerSafe = true;  // false: the files deny that a write leaves its sector's neighbours
};
LogState logState;
sqlite3_vfs* systemVfs = nullptr;

// Our handle, followed by the system layer's own.
struct CountedFile {
    sqlite3_file base;
    bool log;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<CountedFile*>(f)->real();
}
bool isLog(sqlite3_file* f) {
    return reinterpret_cast<CountedFile*>(f)->log;
}

const sqlite3_io_methods countedMethods = {
    3,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
        return real(f)->pMethods->xRead(real(f), buf, n, at);
    },
    [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
        if (isLog(f))
            logState.unsynced = true;
        return real(f)->pMethods->xWrite(real(f), buf, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) {
        const int rc = real(f)->pMethods->xSync(real(f), flags);
        if (isLog(f) && rc == SQLITE_OK) {
            ++logState.syncs;
            logState.unsynced = false;
        }
        return rc;
    },
    [](sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) {
        const int traits = real(f)->pMethods->xDeviceCharacteristics(real(f));
        return logState.powerSafe ? traits : traits & ~SQLITE_IOCAP_POWERSAFE_OVERWRITE;
    },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return real(f)->pMethods->xFetch(real(f), at, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return real(f)->pMethods->xUnfetch(real(f), at, p);
    },
};

int countedOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<CountedFile*>(f);
    file->log = (flags & SQLITE_OPEN_WAL) != 0;
    file->real()->pMethods = nullptr;
    const int rc = systemVfs->xOpen(systemVfs, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK && file->real()->pMethods)
        file->real()->pMethods->xClose(file->real());
    f->pMethods = rc == SQLITE_OK ? &countedMethods : nullptr;
    return rc;
}

// The counting layer as SQLite's default while it lives.
class CountedFiles {
public:
    CountedFiles() {
        systemVfs = sqlite3_vfs_find(nullptr);
        vfs_ = *systemVfs;
        vfs_.szOsFile = static_cast<int>(sizeof(CountedFile)) + systemVfs->szOsFile;
        vfs_.zName = "orvanta-counted";
        vfs_.xOpen = countedOpen;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~CountedFiles() { sqlite3_vfs_unregister(&vfs_); }

private:
    sqlite3_vfs vfs_;
};

class LedgerOnTheDisk : public ::testing::Test {
protected:
    void SetUp() override {
        text::setLanguage(text::Language::English);
        char name[] = "/tmp/orvanta-ledger-sync-XXXXXX";
        dir_ = mkdtemp(name);
        logState = {};
    }
    void TearDown() override {
        logState = {};
        text::setLanguage(text::Language::Chinese);
        fs::remove_all(dir_);
    }
    std::string dir_;
};

// Where the files do not promise that (a disk of unknown kind), every commit is synced, the
// resolution's too: slower, never less safe.
TEST_F(LedgerOnTheDisk, AReservationIsSyncedBeforeItReturnsAResolutionGoesWithTheNext) {
    for (const bool powerSafe : {true, false}) {
        SCOPED_TRACE(powerSafe ? "power-safe overwrite" : "no power-safe overwrite");
        const std::string path = dir_ + (powerSafe ? "/safe.sqlite" : "/unsafe.sqlite");
        {
            const CountedFiles counted;
            logState.powerSafe = powerSafe;
            auto l = openLedger(path, nullptr, kDefaultTimeoutSeconds, LedgerAccess::Create);
            ASSERT_TRUE(l) << l.error();
            ASSERT_TRUE((*l)->createRange({"default", "epc", "0001", "1", false}));
            for (int tag = 0; tag < 3; ++tag) {
                const int before = logState.syncs;
                auto r = (*l)->reserve("default", "s", "");
                ASSERT_TRUE(r) << r.error();
                EXPECT_GT(logState.syncs, before) << "tag " << tag;
                // Nothing written to the log since its last sync: this reservation and every
                // resolution before it are on the disk. (Padding a commit to the sector's end
                // writes copies of its last frame after the sync.)
                if (powerSafe) {
                    EXPECT_FALSE(logState.unsynced) << "tag " << tag;
                }
                const int reserved = logState.syncs;
                ASSERT_TRUE((*l)->resolve(*r, Resolution::Written));
                ASSERT_TRUE((*l)->recordLock(*r, LockOutcome::Yes));
                EXPECT_EQ(logState.syncs > reserved, !powerSafe) << "tag " << tag;
                if (powerSafe)
                    EXPECT_TRUE(logState.unsynced) << "tag " << tag;
            }
        }
        logState.powerSafe = true;
        auto l = openLedger(path, nullptr, kDefaultTimeoutSeconds, LedgerAccess::Read);
        ASSERT_TRUE(l) << l.error();
        auto rows = (*l)->rows("default");
        ASSERT_TRUE(rows && rows->size() == 3u);
        for (const IssueRow& row : *rows) {
            EXPECT_EQ(row.result, "written") << row.epc;
            EXPECT_EQ(row.locked, "yes") << row.epc;
        }
    }
}

// A statement run unsynced, failed or inside a transaction leaves every other commit synced.
TEST_F(LedgerOnTheDisk, AResolutionNotWaitedOnLeavesEveryOtherCommitSynced) {
    {
        const CountedFiles counted;
        auto sql = openSqlite(dir_ + "/plain.sqlite");  // not a ledger: one is made on no other's
        ASSERT_TRUE(sql) << sql.error();
        const auto synced = [&](const char* statement, bool unsynced) {
            const int before = logState.syncs;
            auto ok = unsynced ? (*sql)->runUnsynced(statement) : (*sql)->run(statement);
            EXPECT_TRUE(ok) << statement << ": " << ok.error();
            return logState.syncs > before && !logState.unsynced;
        };
        EXPECT_TRUE(synced("CREATE TABLE t (x)", false));
        EXPECT_FALSE(synced("INSERT INTO t VALUES (1)", true));
        EXPECT_FALSE((*sql)->runUnsynced("INSERT INTO nowhere VALUES (1)"));
        EXPECT_TRUE(synced("INSERT INTO t VALUES (2)", false));
        ASSERT_TRUE((*sql)->run("BEGIN IMMEDIATE"));
        ASSERT_TRUE((*sql)->runUnsynced("INSERT INTO t VALUES (3)"));
        EXPECT_TRUE(synced("COMMIT", false));  // the transaction's statement is the transaction's
        // Reading syncs nothing.
        const int before = logState.syncs;
        EXPECT_EQ((*(*sql)->run("SELECT count(*) FROM t"))[0][0], "3");
        EXPECT_EQ(logState.syncs, before);
    }
    auto sql =
        openSqlite(dir_ + "/plain.sqlite", kDefaultTimeoutSeconds * 1000, SqliteOpen::ReadOnly);
    ASSERT_TRUE(sql) << sql.error();
    EXPECT_EQ((*(*sql)->run("SELECT count(*) FROM t"))[0][0], "3");
}

}  // namespace
}  // namespace orvanta::ledger
