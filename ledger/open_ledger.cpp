// Ledger locations and the process's open ledgers.
#include "ledger/open_ledger.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "ledger/legacy_import.h"
#include "ledger/postgres_link.h"
#include "ledger/sqlite_link.h"
#include "link/codec/secret.h"
#include "texts/texts.h"

namespace orvanta::ledger {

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

std::string defaultStation() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "station";
    return name;
}

link::Result<std::unique_ptr<Ledger>> openLedger(const std::string& location,
                                                 const LegacyFiles* legacy, int timeoutSeconds) {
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
        const std::string path = location.empty() ? defaultLedgerPath() : location;
        if (path != ":memory:") {
            std::error_code ignored;
            const auto folder = std::filesystem::path(path).parent_path();
            if (!folder.empty())
                std::filesystem::create_directories(folder, ignored);
        }
        auto opened = openSqlite(path, timeoutMs);
        if (!opened)
            return link::Error{"ledger " + opened.error()};
        sql = std::move(*opened);
    }
    auto ledger = Ledger::open(std::move(sql));
    if (!ledger)
        return link::Error{"ledger " + ledger.error()};
    const LegacyFiles usual{legacyPositionPath(), legacyRecordPath()};
    if (!legacy && location.empty())
        legacy = &usual;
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

link::Result<std::shared_ptr<Ledger>> sharedLedger(const std::string& location,
                                                   const LegacyFiles* legacy, int timeoutSeconds) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Ledger>> open;
    std::lock_guard lock(mutex);
    const std::string key = location.empty() ? defaultLedgerPath() : location;
    if (const auto it = open.find(key); it != open.end() && key != ":memory:")
        return it->second;
    auto ledger = openLedger(location, legacy, timeoutSeconds);
    if (!ledger)
        return link::Error{ledger.error()};
    std::shared_ptr<Ledger> shared = std::move(*ledger);
    if (key != ":memory:")
        open[key] = shared;
    return shared;
}

}  // namespace orvanta::ledger
