// The ledger's schema steps and how a ledger is brought up to date.
#include "ledger/schema.h"

#include <cstdlib>

namespace orvanta::ledger {
namespace {

// Version 1: ranges and their numbers.
std::vector<std::string> rangesAndIssues(const Dialect& d) {
    return {
        "CREATE TABLE IF NOT EXISTS ranges (name TEXT PRIMARY KEY, scheme TEXT NOT NULL, "
        "next_epc TEXT NOT NULL, step TEXT NOT NULL, reverse INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS issues (" + d.idColumn +
            ", range_name TEXT NOT NULL REFERENCES ranges(name), epc TEXT NOT NULL, "
            "station TEXT NOT NULL, epc_before TEXT NOT NULL, result TEXT NOT NULL CHECK (result "
            "IN ('pending', 'written', 'unknown', 'released')), reserved_at TEXT NOT NULL, "
            "resolved_at TEXT, gtin TEXT, serial TEXT, UNIQUE (range_name, epc))",
        "CREATE INDEX IF NOT EXISTS issues_by_station ON issues (station, result)",
    };
}

const char* const kResults[] = {"written", "unknown", "pending", "released"};

// "CASE WHEN row.result = 'written' THEN 1 ELSE 0 END, ..." for each result, as values.
std::string ones(const std::string& row) {
    std::string text;
    for (const char* r : kResults) {
        text += std::string(text.empty() ? "" : ", ") + "CASE WHEN " + row + ".result = '" + r +
                "' THEN 1 ELSE 0 END";
    }
    return text;
}

// Adds the row's result to its station's counters (made at the station's first row).
std::string countIn(const std::string& row) {
    std::string set;
    for (const char* r : kResults) {
        set += std::string(set.empty() ? "" : ", ") + r + " = station_counts." + r +
               " + excluded." + r;
    }
    return "INSERT INTO station_counts (range_name, station, written, unknown, pending, "
           "released) VALUES (" +
           row + ".range_name, " + row + ".station, " + ones(row) +
           ") ON CONFLICT (range_name, station) DO UPDATE SET " + set;
}

// Takes the row's result off its station's counters.
std::string countOut(const std::string& row) {
    std::string set;
    for (const char* r : kResults) {
        set += std::string(set.empty() ? "" : ", ") + r + " = " + r + " - CASE WHEN " + row +
               ".result = '" + r + "' THEN 1 ELSE 0 END";
    }
    return "UPDATE station_counts SET " + set + " WHERE range_name = " + row +
           ".range_name AND station = " + row + ".station";
}

// Version 2: per range and station the numbers of each result, kept by triggers in the
// transaction that changes a row, so the state of a range costs the same at any size.
std::vector<std::string> stationCounts(const Dialect& d) {
    std::vector<std::string> s = {
        "CREATE TABLE station_counts (range_name TEXT NOT NULL REFERENCES ranges(name), station "
        "TEXT NOT NULL, written BIGINT NOT NULL, unknown BIGINT NOT NULL, pending BIGINT NOT "
        "NULL, released BIGINT NOT NULL, PRIMARY KEY (range_name, station))",
        "INSERT INTO station_counts (range_name, station, written, unknown, pending, released) "
        "SELECT range_name, station, SUM(CASE WHEN result = 'written' THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN result = 'unknown' THEN 1 ELSE 0 END), SUM(CASE WHEN result = 'pending' "
        "THEN 1 ELSE 0 END), SUM(CASE WHEN result = 'released' THEN 1 ELSE 0 END) FROM issues "
        "GROUP BY range_name, station",
    };
    const std::string changed =
        "OLD.result <> NEW.result OR OLD.station <> NEW.station OR OLD.range_name <> "
        "NEW.range_name";
    struct Trigger {
        const char* name;
        std::string event, when, body;
    };
    const Trigger triggers[] = {
        {"issues_count_insert", "INSERT", "", countIn("NEW")},
        {"issues_count_update", "UPDATE", changed, countOut("OLD") + "; " + countIn("NEW")},
        {"issues_count_delete", "DELETE", "", countOut("OLD")},
    };
    for (const Trigger& t : triggers) {
        const std::string when = t.when.empty() ? "" : " WHEN (" + t.when + ")";
        if (d.postgres) {
            s.push_back(std::string("CREATE FUNCTION ") + t.name +
                        "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + t.body +
                        "; RETURN NULL; END $$");
            s.push_back(std::string("CREATE TRIGGER ") + t.name + " AFTER " + t.event +
                        " ON issues FOR EACH ROW" + when + " EXECUTE FUNCTION " + t.name + "()");
        } else {
            s.push_back(std::string("CREATE TRIGGER ") + t.name + " AFTER " + t.event +
                        " ON issues FOR EACH ROW" + when + " BEGIN " + t.body + "; END");
        }
    }
    return s;
}

const char* const kVersionKey = "schema_version";

}  // namespace

const std::vector<SchemaStep>& schemaSteps() {
    static const std::vector<SchemaStep> steps = {
        {"ranges and numbers", rangesAndIssues},
        {"counters per station", stationCounts},
    };
    return steps;
}

int schemaVersion() {
    return static_cast<int>(schemaSteps().size());
}

link::Result<int> storedVersion(SqlLink& sql) {
    auto meta = sql.run(sql.dialect().tableExists, {"ledger_meta"});
    if (!meta)
        return link::Error{meta.error()};
    if (meta->empty())
        return 0;
    auto version = sql.run("SELECT value FROM ledger_meta WHERE key = $1", {kVersionKey});
    if (!version)
        return link::Error{version.error()};
    if (version->empty() || !version->front()[0])
        return 0;
    const std::string& text = *version->front()[0];
    char* end = nullptr;
    const long found = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || found < 0 || found > 1000000) {
        return link::Error{sql.describe() + ": the ledger's schema version \"" + text +
                           "\" is not a number"};
    }
    return static_cast<int>(found);
}

link::Result<bool> bringSchemaUpToDate(SqlLink& sql) {
    const Dialect& d = sql.dialect();
    const auto newer = [&](int found) {
        return link::Error{sql.describe() + ": the ledger's schema is version " +
                           std::to_string(found) + ", newer than this program's (" +
                           std::to_string(schemaVersion()) + ")"};
    };
    auto before = storedVersion(sql);
    if (!before)
        return link::Error{before.error()};
    if (*before > schemaVersion())
        return newer(*before);
    if (*before == schemaVersion())
        return true;
    if (auto begun = sql.run(d.beginWrite); !begun)
        return link::Error{begun.error()};
    const auto steps = [&]() -> link::Result<bool> {
        if (!d.schemaLock.empty()) {
            if (auto ok = sql.run(d.schemaLock); !ok)
                return link::Error{ok.error()};
        }
        // Another process may have brought it up to date while this one waited for the lock.
        auto found = storedVersion(sql);
        if (!found)
            return link::Error{found.error()};
        if (*found > schemaVersion())
            return newer(*found);
        if (auto ok = sql.run("CREATE TABLE IF NOT EXISTS ledger_meta (key TEXT PRIMARY KEY, "
                              "value TEXT NOT NULL)");
            !ok)
            return link::Error{ok.error()};
        for (int v = *found; v < schemaVersion(); ++v) {
            const SchemaStep& step = schemaSteps()[static_cast<std::size_t>(v)];
            for (const std::string& statement : step.statements(d)) {
                if (auto ok = sql.run(statement); !ok) {
                    return link::Error{ok.error() + " (schema version " + std::to_string(v + 1) +
                                       ", " + step.what + ")"};
                }
            }
        }
        auto stored = sql.run(
            "INSERT INTO ledger_meta (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE "
            "SET value = excluded.value",
            {kVersionKey, std::to_string(schemaVersion())});
        if (!stored)
            return link::Error{stored.error()};
        return true;
    }();
    if (steps) {
        if (auto committed = sql.run("COMMIT"); !committed)
            return link::Error{committed.error()};
        return true;
    }
    (void)sql.run("ROLLBACK");
    return steps;
}

}  // namespace orvanta::ledger
