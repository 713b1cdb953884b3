// SQLite behind SqlLink.
#include "ledger/sqlite_link.h"

#include <sqlite3.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "texts/texts.h"

namespace orvanta::ledger {
namespace {

struct BusyWait {
    int timeoutMs = 0;
    bool stopped = false;  // the last wait was ended by a stop signal
};

class SqliteLink final : public SqlLink {
public:
    SqliteLink(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    ~SqliteLink() override {
        for (auto& [sql, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_finalize(spare_);
        sqlite3_close_v2(db_);
    }

    link::Result<Rows> run(const std::string& sql, const std::vector<Cell>& params) override {
        sqlite3_stmt* stmt = statement(sql);
        if (!stmt)
            return failure();
        // Reset however it ends: a statement left part-way would hold its read of the database.
        const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> done(
            stmt, [](sqlite3_stmt* s) {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            });
        for (std::size_t i = 0; i < params.size(); ++i) {
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
            if (index == 0)
                continue;
            const int rc =
                params[i] ? sqlite3_bind_text(stmt, index, params[i]->c_str(),
                                              static_cast<int>(params[i]->size()), SQLITE_TRANSIENT)
                          : sqlite3_bind_null(stmt, index);
            if (rc != SQLITE_OK)
                return failure();
        }
        Rows rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE)
                return committed(stmt, std::move(rows));
            if (rc != SQLITE_ROW) {
                if (sqlite3_get_autocommit(db_))
                    wrote_ = false;  // no transaction left to commit
                return failure();
            }
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = sqlite3_column_text(stmt, c);
                row.push_back(text ? Cell(reinterpret_cast<const char*>(text)) : std::nullopt);
            }
            rows.push_back(std::move(row));
        }
    }

    // Not waited on: its commit stays in the log's cached pages until the next synced commit (or
    // a checkpoint) writes the log out. Inside a transaction it is the transaction's, synced.
    link::Result<Rows> runUnsynced(const std::string& sql,
                                   const std::vector<Cell>& params) override {
        if (!sqlite3_get_autocommit(db_))
            return run(sql, params);
        unsynced_ = true;
        auto rows = run(sql, params);
        unsynced_ = false;
        return rows;
    }

    // From here on commits are synced by syncing the log after them (see committed()).
    void syncAfterCommits() { syncAfterCommits_ = true; }

    const Dialect& dialect() const override {
        static const Dialect d{"id INTEGER PRIMARY KEY",
                               "BEGIN IMMEDIATE",
                               "",
                               "",
                               "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = $1",
                               false,
                               ""};
        return d;
    }

    std::string describe() const override { return path_; }

private:
    // A statement done: a commit that wrote (the statement's own, or the COMMIT of a transaction
    // that wrote) is synced before it counts as done, unless it was run unsynced.
    link::Result<Rows> committed(sqlite3_stmt* stmt, Rows rows) {
        if (!syncAfterCommits_)
            return rows;
        wrote_ = wrote_ || !sqlite3_stmt_readonly(stmt);
        if (!sqlite3_get_autocommit(db_) || !wrote_)
            return rows;
        wrote_ = false;
        if (unsynced_)
            return rows;
        if (auto ok = syncLog(); !ok)
            return link::Error{ok.error()};
        return rows;
    }

    // What synchronous=FULL does at a commit in write-ahead mode, and no more: the log file
    // synced. One file for every connection and process, so this takes along every commit
    // appended before, synced or not.
    link::Result<bool> syncLog() {
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
            !log || !log->pMethods) {
            return link::Error{path_ + ": the write-ahead log is not open to be synced"};
        }
        errno = 0;
        if (const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL); rc != SQLITE_OK) {
            const int code = errno;
            std::string text = path_ + ": " + sqlite3_errstr(rc);
            if (code != 0)
                text += " (" + std::string(std::strerror(code)) + ")";
            return link::Error{text};
        }
        return true;
    }

    // SQLite's words, and the system's when a system call failed ("disk I/O error" says little
    // without "No space left on device").
    link::Error failure() const {
        const int kind = sqlite3_errcode(db_) & 0xff;
        // The busy wait ended: another process kept its lock past the timeout (say so in words a
        // technician can act on), or a stop signal ended the wait.
        if (kind == SQLITE_BUSY) {
            const Waited why = busy.stopped ? Waited::Stopped : Waited::Expired;
            if (why == Waited::Stopped)
                return link::Error{waitError(path_, why, busy.timeoutMs)};
            return link::Error{
                text::say("ledger.held", {path_, std::to_string(busy.timeoutMs / 1000)})};
        }
        std::string text = path_ + ": " + sqlite3_errmsg(db_);
        const bool system = kind == SQLITE_IOERR || kind == SQLITE_FULL || kind == SQLITE_CANTOPEN;
        if (const int code = sqlite3_system_errno(db_); system && code != 0)
            text += " (" + std::string(std::strerror(code)) + ")";
        return link::Error{text};
    }

    // The statement for `sql`, compiled at its first use and kept: an issuing cycle runs the same
    // few statements again and again. Null when it does not compile.
    sqlite3_stmt* statement(const std::string& sql) {
        if (const auto it = statements_.find(sql); it != statements_.end())
            return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        // The ledger's statements are a fixed few; a text built anew each time is not kept.
        if (statements_.size() >= kKept)
            return keepOne(stmt);
        statements_.emplace(sql, stmt);
        return stmt;
    }
    sqlite3_stmt* keepOne(sqlite3_stmt* stmt) {
        sqlite3_finalize(spare_);
        spare_ = stmt;
        return stmt;
    }

    static constexpr std::size_t kKept = 64;
    sqlite3* db_;
    std::string path_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    sqlite3_stmt* spare_ = nullptr;  // the last statement beyond those kept
    bool syncAfterCommits_ = false;  // the connection at synchronous=NORMAL, commits synced here
    bool wrote_ = false;             // the transaction under way wrote
    bool unsynced_ = false;          // the statement running is not waited on

public:
    BusyWait busy;  // the busy wait's limit, and whether a stop signal ended it
};

// Waits for another process's lock as SQLite itself would, in growing steps, up to the link's
// timeout; a stop signal ends the wait. Either way the statement then fails as busy.
int busyWait(void* state, int count) {
    auto& busy = *static_cast<BusyWait*>(state);
    busy.stopped = false;
    static const int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = sizeof kDelays / sizeof kDelays[0];
    int waited = 0;
    for (int i = 0; i < count; ++i)
        waited += kDelays[i < kSteps ? i : kSteps - 1];
    const int limit = busy.timeoutMs;
    if (waited >= limit)
        return 0;
    const int delay = std::min(kDelays[count < kSteps ? count : kSteps - 1], limit - waited);
    pollfd stop{stopDescriptor(), POLLIN, 0};
    const int n = poll(&stop, stop.fd >= 0 ? 1 : 0, delay);
    busy.stopped = n > 0;
    return n > 0 ? 0 : 1;
}

}  // namespace

link::Result<std::unique_ptr<SqlLink>> openSqlite(const std::string& path, int timeoutMs,
                                                  SqliteOpen how) {
    sqlite3* db = nullptr;
    const int mode = how == SqliteOpen::ReadOnly   ? SQLITE_OPEN_READONLY
                     : how == SqliteOpen::Existing ? SQLITE_OPEN_READWRITE
                                                   : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &db, mode | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return link::Error{path + ": " + reason};
    }
    auto link = std::make_unique<SqliteLink>(db, path);
    // Another process (the window beside the command line) may hold the write lock briefly.
    link->busy.timeoutMs = timeoutMs;
    sqlite3_busy_handler(db, busyWait, &link->busy);
    if (how == SqliteOpen::ReadOnly)
        return std::unique_ptr<SqlLink>(std::move(link));
    // Every commit reaches the disk before it returns (a reservation survives a power cut), but
    // those run unsynced. In write-ahead mode the connection stays at synchronous=NORMAL and
    // syncs the log after each commit itself, as FULL would, so that a commit not waited on
    // needs no switch of the setting (which recompiles statements). FULL also pads a commit to
    // the disk's sector where the file system does not promise that writing one sector leaves
    // its neighbours intact; there, and outside write-ahead mode, every commit stays at FULL.
    auto journal = link->run("PRAGMA journal_mode=WAL", {});
    if (!journal)
        return link::Error{journal.error()};
    const bool wal = !journal->empty() && !journal->front().empty() && journal->front()[0] == "wal";
    sqlite3_file* file = nullptr;
    const bool safeOverwrite =
        sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods &&
        (file->pMethods->xDeviceCharacteristics(file) & SQLITE_IOCAP_POWERSAFE_OVERWRITE) != 0;
    const bool syncHere = wal && safeOverwrite;
    for (const char* pragma : {syncHere ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL",
                               "PRAGMA foreign_keys=ON"}) {
        if (auto ok = link->run(pragma, {}); !ok)
            return link::Error{ok.error()};
    }
    if (syncHere)
        link->syncAfterCommits();
    return std::unique_ptr<SqlLink>(std::move(link));
}

}  // namespace orvanta::ledger
