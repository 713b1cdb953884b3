// Ledger locations and the process's open ledgers.
#include "ledger/open_ledger.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "ledger/legacy_import.h"
#include "ledger/new_ledger_file.h"
#include "ledger/postgres_link.h"
#include "ledger/sqlite_link.h"
#include "link/codec/secret.h"
#include "texts/texts.h"

namespace orvanta::ledger {

// Turns a ledger location into an open Ledger: a connection string goes to PostgreSQL, anything
// else is a SQLite path, and an empty one means the default path. checkLedgerLocation refuses
// unsuitable files before openLedger makes or opens one, and openLedger then takes over the old
// files where that applies. sharedLedger sits on top and keeps one open ledger per location and
// kind of access for the process.
std::string defaultLedgerPath() {
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/RFID/issuing-ledger.sqlite";
}

// The buffer starts zeroed and its last byte is withheld from gethostname, so a name cut short
// still ends in a null. A failed call or an empty name gives "station".
std::string defaultStation() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "station";
    return name;
}

namespace {

namespace fs = std::filesystem;

// Whether the SQLite file at `path` holds a ledger; for Create, an empty database (no tables)
// counts too. The error says what the file is instead.
link::Result<bool> holdsLedger(const std::string& path, LedgerAccess access) {
    // Opened read-only, so that checking a file never creates tables in it.
    auto sql = openSqlite(path, kDefaultTimeoutSeconds * 1000, SqliteOpen::ReadOnly);
    if (!sql)
        return link::Error{text::say("ledger.not-ledger", {path, sql.error()})};
    // SUM over no rows is NULL, not 0, which is why the cells are read with a fallback of "0"
    // below.
    auto tables = (*sql)->run(
        "SELECT COUNT(*), SUM(name = 'ledger_meta') FROM sqlite_master WHERE type = 'table'");
    if (!tables) {
        const std::string& why = tables.error();
        // Skips the path and the two characters after it, as the worded refusal names the path
        // itself. The min keeps substr from throwing on a shorter text.
        const std::string cause = why.substr(std::min(why.size(), path.size() + 2));
        // A write-ahead ledger is read with its shared-memory file beside it.
        if (cause.find("readonly") != std::string::npos)
            return link::Error{text::say("ledger.read-only", {path, cause})};
        return link::Error{text::say("ledger.not-ledger", {path, cause})};
    }
    const Row& r = tables->front();
    const bool ledger = r[1].value_or("0") != "0";
    const bool empty = r[0].value_or("0") == "0";
    // A database with no tables gives a count of 0 and passes for Create only. One with 3 tables
    // and no ledger_meta is refused for every access, so a foreign database is not turned into a
    // ledger.
    if (ledger || (empty && access == LedgerAccess::Create))
        return true;
    return link::Error{text::say("ledger.not-ledger", {path, "no ledger tables"})};
}

// Whether the file (or, when it is to be made, its folder) can be written; the error names the
// cause ("Read-only file system" for a read-only mount).
link::Result<bool> writable(const std::string& path, const fs::path& folder, bool exists) {
    // A file still to be made needs a writable folder instead. A bare file name has an empty
    // folder part, which stands for the current folder.
    const std::string target = exists ? path : folder.string();
    if (access(target.empty() ? "." : target.c_str(), W_OK) == 0)
        return true;
    const std::string why = std::strerror(errno);
    return link::Error{
        text::say("ledger.read-only", {path, exists ? why : "folder " + target + ": " + why})};
}

}  // namespace

// Goes from the cheapest check to opening the database, and the first refusal is returned. Nothing
// is created here.
link::Result<bool> checkLedgerLocation(const std::string& location, LedgerAccess access) {
    // SQLite would take these as a database in memory, or as a name of its own.
    if (location == ":memory:" || location.rfind("file:", 0) == 0 ||
        (!location.empty() && location.find_first_not_of(' ') == std::string::npos))
        return link::Error{text::say("ledger.not-durable", {location})};
    // A connection string has no file to check; its faults show when openLedger connects.
    if (isConnectionString(location))
        return true;
    static std::mutex mutex;
    static std::set<std::string> passed;
    std::lock_guard lock(mutex);
    // Only Use is remembered, and only after passing: a refused location is checked again, and
    // Read and Create are checked at every call.
    if (access == LedgerAccess::Use && passed.count(location))
        return true;
    const std::string path = location.empty() ? defaultLedgerPath() : location;
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    const auto state = fs::status(path, error);
    const bool exists = fs::exists(state);
    // The default file is made at first use, its folder too.
    const bool makeable =
        access == LedgerAccess::Create || (access == LedgerAccess::Use && location.empty());
    if (!exists) {
        // The folder may be absent too, so this returns before the folder checks. It is not
        // remembered as passed, so the file gets its full check once it exists.
        if (location.empty() && makeable)
            return true;
        if (!folder.empty() && fs::exists(folder, error) && !fs::is_directory(folder, error))
            return link::Error{text::say("ledger.not-folder", {path, folder.string()})};
        if (!folder.empty() && !fs::is_directory(folder, error))
            return link::Error{text::say("ledger.no-folder", {path, folder.string()})};
        if (!makeable)
            return link::Error{text::say("ledger.missing", {path})};
    } else if (!fs::is_regular_file(state)) {
        return link::Error{text::say("ledger.not-ledger", {path, "not a file"})};
    } else if (fs::file_size(path, error) == 0) {
        // SQLite takes a file of 0 bytes as a new database, so only Create may go on with one.
        if (access != LedgerAccess::Create)
            return link::Error{text::say("ledger.empty-file", {path})};
    }
    if (access != LedgerAccess::Read) {
        if (auto ok = writable(path, folder, exists); !ok)
            return ok;
    }
    // An empty file has no tables to look for and was settled above.
    if (exists && fs::file_size(path, error) > 0) {
        if (auto ok = holdsLedger(path, access); !ok)
            return ok;
    }
    if (access == LedgerAccess::Use)
        passed.insert(location);
    return true;
}

// The order matters: check the location, make the file if allowed, open the link, open the ledger
// on it, then import. Each error is returned with "ledger " in front.
link::Result<std::unique_ptr<Ledger>> openLedger(const std::string& location,
                                                 const LegacyFiles* legacy, int timeoutSeconds,
                                                 LedgerAccess access) {
    const int timeoutMs = timeoutSeconds * 1000;
    std::unique_ptr<SqlLink> sql;
    if (isConnectionString(location)) {
        // The password libpq reads (PGPASSWORD, the password file) stays in its connection and
        // in freed memory: no core dump from here on.
        link::holdSecretsUntilExit();
        auto opened = openPostgres(location, timeoutMs);
        if (!opened)
            return link::Error{"ledger " + opened.error()};
        sql = std::move(*opened);
    } else {
        // Comes before anything is made, so a mistyped path under Use is refused instead of
        // becoming a new ledger.
        if (auto ok = checkLedgerLocation(location, access); !ok)
            return link::Error{ok.error()};
        const std::string path = location.empty() ? defaultLedgerPath() : location;
        const bool firstUse = location.empty() && access == LedgerAccess::Use;
        if (firstUse) {
            // A failure to make the folder is not reported here, because making the file in it
            // fails next and names the cause.
            std::error_code ignored;
            const auto folder = std::filesystem::path(path).parent_path();
            if (!folder.empty())
                std::filesystem::create_directories(folder, ignored);
        }
        const bool making = firstUse || access == LedgerAccess::Create;
        bool made = false;
        if (std::error_code absent; making && !std::filesystem::exists(path, absent)) {
            auto placed = makeLedgerFile(path, timeoutMs);
            if (!placed)
                return link::Error{"ledger " + placed.error()};
            // False when the file system can neither link nor rename without replacing; the file
            // is then made in place by the Create mode below.
            made = *placed;
        }
        // Create is also chosen when the file was there already, as with an empty file under
        // LedgerAccess::Create. A file just placed is opened as Existing.
        const SqliteOpen how = access == LedgerAccess::Read ? SqliteOpen::ReadOnly
                               : making && !made            ? SqliteOpen::Create
                                                            : SqliteOpen::Existing;
        auto opened = openSqlite(path, timeoutMs, how);
        if (!opened)
            return link::Error{"ledger " + opened.error()};
        sql = std::move(*opened);
    }
    auto ledger = Ledger::open(std::move(sql), localTimeText, access == LedgerAccess::Read);
    if (!ledger)
        return link::Error{"ledger " + ledger.error()};
    const LegacyFiles usual{legacyPositionPath(), legacyRecordPath()};
    // With no files given, the usual ones are taken over only into the default ledger: location ""
    // uses them, "/data/a.sqlite" does not.
    if (!legacy && location.empty())
        legacy = &usual;
    // The import writes, so reading drops even files the caller named.
    if (access == LedgerAccess::Read)
        legacy = nullptr;
    if (legacy) {
        // The first start takes over what the window kept before.
        auto moved = importLegacy(**ledger, legacy->position, legacy->record, defaultStation());
        if (!moved)
            return link::Error{"ledger " + moved.error()};
        if (moved->imported) {
            (*ledger)->setNotice(
                text::say("ledger.moved-in", {std::to_string(moved->rows), moved->next}));
        }
    }
    return std::move(*ledger);
}

// The lock is held while opening, so two threads asking for the same ledger get one object. The
// map holds a reference, so a ledger stays open after its callers drop theirs.
link::Result<std::shared_ptr<Ledger>> sharedLedger(const std::string& location,
                                                   const LegacyFiles* legacy, int timeoutSeconds,
                                                   LedgerAccess access) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, LedgerAccess>, std::shared_ptr<Ledger>> open;
    std::lock_guard lock(mutex);
    // An empty location and the default path written out share an entry, while Read and Use of one
    // file are separate ledgers.
    const auto key = std::pair(location.empty() ? defaultLedgerPath() : location, access);
    // For a ledger already open, `legacy` and `timeoutSeconds` have no effect; those of the first
    // call stay.
    if (const auto it = open.find(key); it != open.end())
        return it->second;
    auto ledger = openLedger(location, legacy, timeoutSeconds, access);
    // A failure is not stored, so the next call tries to open again.
    if (!ledger)
        return link::Error{ledger.error()};
    std::shared_ptr<Ledger> shared = std::move(*ledger);
    open[key] = shared;
    return shared;
}

}  // namespace orvanta::ledger
