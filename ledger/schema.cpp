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

std::vector<std::string> countingTriggers(const Dialect& d);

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
    for (std::string& trigger : countingTriggers(d))
        s.push_back(std::move(trigger));
    return s;
}

// The triggers that keep station_counts as the rows of issues change.
std::vector<std::string> countingTriggers(const Dialect& d) {
    std::vector<std::string> s;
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

// Version 3: on PostgreSQL, a reservation in one statement (one round trip): the same steps as
// Ledger::reserve, with the range's numbers stepped as stepAfter steps them and the GTIN and
// serial of an SGTIN-96 row as gtinAndSerial reads them. It answers "reserved" with the row, or
// "no-range" or "exhausted" (nothing reserved; the caller words those). Nothing on SQLite, where a
// transaction costs no round trips.
std::vector<std::string> reserveInOneStatement(const Dialect& d) {
    if (!d.postgres)
        return {};
    return {
        // Hexadecimal digits and numbers, both ways; a text's byte pairs in reverse order.
        "CREATE FUNCTION ledger_hex_value(h text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS "
        "$$ DECLARE n numeric := 0; BEGIN FOR i IN 1..length(h) LOOP n := n * 16 + "
        "position(substr(h, i, 1) in '0123456789ABCDEF') - 1; END LOOP; RETURN n; END $$",
        "CREATE FUNCTION ledger_hex_text(n numeric, digits int) RETURNS text LANGUAGE plpgsql "
        "IMMUTABLE AS $$ DECLARE t text := ''; BEGIN FOR i IN 1..digits LOOP t := "
        "substr('0123456789ABCDEF', mod(n, 16)::int + 1, 1) || t; n := div(n, 16); END LOOP; "
        "RETURN t; END $$",
        "CREATE FUNCTION ledger_reversed_bytes(h text) RETURNS text LANGUAGE plpgsql IMMUTABLE "
        "AS $$ DECLARE t text := ''; BEGIN FOR i IN 0..length(h) / 2 - 1 LOOP t := "
        "substr(h, 2 * i + 1, 2) || t; END LOOP; RETURN t; END $$",
        // The number after `epc`; NULL when the range has none (a serial at its end, a plain
        // number that would outgrow its length).
        "CREATE FUNCTION ledger_step_after(scheme text, epc text, step text, reverse boolean) "
        "RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$ DECLARE width int; v text; total "
        "numeric; BEGIN IF scheme = 'sgtin-96' THEN IF mod(ledger_hex_value(epc), (1::bigint << "
        "38)::numeric) + ledger_hex_value(step) > (1::bigint << 38)::numeric - 1 THEN RETURN NULL; "
        "END IF; RETURN "
        "ledger_hex_text(ledger_hex_value(epc) + ledger_hex_value(step), 24); END IF; IF scheme "
        "<> 'epc' THEN RETURN NULL; END IF; width := greatest(length(epc), length(step)); v := "
        "lpad(epc, width, '0'); IF reverse THEN v := ledger_reversed_bytes(v); END IF; total := "
        "ledger_hex_value(v) + ledger_hex_value(step); IF total >= 16::numeric ^ width THEN "
        "RETURN NULL; END IF; v := ledger_hex_text(total, width); IF reverse THEN v := "
        "ledger_reversed_bytes(v); END IF; RETURN v; END $$",
        // The GTIN-14 an SGTIN-96 EPC carries; NULL for any other EPC.
        "CREATE FUNCTION ledger_sgtin_gtin(epc text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS "
        "$$ DECLARE n numeric; p int; cp_bits int; cp numeric; item numeric; body text; total "
        "int := 0; BEGIN IF length(epc) <> 24 OR substr(epc, 1, 2) <> '30' THEN RETURN NULL; END "
        "IF; n := div(ledger_hex_value(epc), (1::bigint << 38)::numeric); p := mod(div(n, "
        "(1::bigint << 44)::numeric), "
        "8)::int; IF p > 6 THEN RETURN NULL; END IF; cp_bits := (ARRAY[40, 37, 34, 30, 27, 24, "
        "20])[p + 1]; cp := div(mod(n, (1::bigint << 44)::numeric), (1::bigint << (44 - "
        "cp_bits))::numeric); item := "
        "mod(n, (1::bigint << (44 - cp_bits))::numeric); IF cp >= 10::numeric ^ (12 - p) OR item "
        ">= "
        "10::numeric ^ (1 + p) THEN RETURN NULL; END IF; body := lpad(item::text, 1 + p, '0'); "
        "body := substr(body, 1, 1) || lpad(cp::text, 12 - p, '0') || substr(body, 2); FOR i IN "
        "1..13 LOOP total := total + substr(body, i, 1)::int * CASE WHEN i % 2 = 1 THEN 3 ELSE 1 "
        "END; END LOOP; RETURN body || ((10 - total % 10) % 10)::text; END $$",
        "CREATE FUNCTION ledger_reserve(p_range text, p_station text, p_before text, p_now text) "
        "RETURNS TABLE (reserved_id bigint, reserved_epc text, state text) LANGUAGE plpgsql AS $$ "
        "DECLARE r ranges%ROWTYPE; candidate text; gtin_of text; passed int := 0; BEGIN "
        "SELECT * INTO r FROM ranges WHERE name = p_range FOR UPDATE; IF NOT FOUND THEN "
        "RETURN QUERY SELECT NULL::bigint, NULL::text, 'no-range'::text; RETURN; END IF; "
        "SELECT i.id, i.epc INTO reserved_id, reserved_epc FROM issues i WHERE i.range_name = "
        "p_range AND i.station = p_station AND i.result = 'released' ORDER BY i.id LIMIT 1; IF "
        "FOUND THEN UPDATE issues SET result = 'pending', epc_before = p_before, reserved_at = "
        "p_now, resolved_at = NULL WHERE id = reserved_id; state := 'reserved'; RETURN NEXT; "
        "RETURN; END IF; candidate := r.next_epc; WHILE EXISTS (SELECT 1 FROM issues i WHERE "
        "i.range_name = p_range AND i.epc = candidate) LOOP candidate := "
        "ledger_step_after(r.scheme, candidate, r.step, r.reverse = 1); passed := passed + 1; "
        "IF candidate IS NULL OR passed >= 1000000 THEN RETURN QUERY SELECT NULL::bigint, "
        "NULL::text, 'exhausted'::text; RETURN; END IF; END LOOP; gtin_of := "
        "ledger_sgtin_gtin(candidate); INSERT INTO issues (range_name, epc, station, "
        "epc_before, result, reserved_at, gtin, serial) VALUES (p_range, candidate, p_station, "
        "p_before, 'pending', p_now, gtin_of, CASE WHEN gtin_of IS NULL THEN NULL ELSE "
        "mod(ledger_hex_value(candidate), (1::bigint << 38)::numeric)::text END) RETURNING id INTO "
        "reserved_id; UPDATE ranges SET next_epc = COALESCE(ledger_step_after(r.scheme, "
        "candidate, r.step, r.reverse = 1), candidate) WHERE name = p_range; reserved_epc := "
        "candidate; state := 'reserved'; RETURN NEXT; END $$",
    };
}

// Version 4: reader profiles applied, one row per reader and attempt.
std::vector<std::string> configurations(const Dialect& d) {
    return {
        "CREATE TABLE IF NOT EXISTS configurations (" + d.idColumn +
            ", configured_at TEXT NOT NULL, station TEXT NOT NULL, reader_serial TEXT NOT NULL, "
            "reader_path TEXT NOT NULL, profile_name TEXT NOT NULL, profile_sha256 TEXT NOT NULL, "
            "result TEXT NOT NULL CHECK (result IN ('configured', 'failed')), first_failed TEXT "
            "NOT NULL)",
        "CREATE INDEX IF NOT EXISTS configurations_by_reader ON configurations (reader_serial, "
        "profile_sha256, result)",
    };
}

// Version 5: whether issuing left each number's tag locked: yes, no (not asked for, or before
// this version), failed (written, but the lock did not take).
std::vector<std::string> lockOutcome(const Dialect&) {
    return {
        "ALTER TABLE issues ADD COLUMN locked TEXT NOT NULL DEFAULT 'no' CHECK (locked IN ('yes', "
        "'no', 'failed'))",
    };
}

// Version 6: a lock whose answer was lost is recorded as unknown. PostgreSQL changes the column's
// check; SQLite cannot, so the table is made again with the new check, its rows, index and
// counting triggers as before (the counters stay: copying the rows does not count them).
std::vector<std::string> lockUnknown(const Dialect& d) {
    const std::string check = "CHECK (locked IN ('yes', 'no', 'failed', 'unknown'))";
    if (d.postgres) {
        return {"ALTER TABLE issues DROP CONSTRAINT issues_locked_check",
                "ALTER TABLE issues ADD CONSTRAINT issues_locked_check " + check};
    }
    const std::string columns =
        "id, range_name, epc, station, epc_before, result, reserved_at, resolved_at, gtin, "
        "serial, locked";
    std::vector<std::string> s = {
        "CREATE TABLE issues_v6 (" + d.idColumn +
            ", range_name TEXT NOT NULL REFERENCES ranges(name), epc TEXT NOT NULL, station TEXT "
            "NOT NULL, epc_before TEXT NOT NULL, result TEXT NOT NULL CHECK (result IN "
            "('pending', 'written', 'unknown', 'released')), reserved_at TEXT NOT NULL, "
            "resolved_at TEXT, gtin TEXT, serial TEXT, locked TEXT NOT NULL DEFAULT 'no' " +
            check + ", UNIQUE (range_name, epc))",
        "INSERT INTO issues_v6 (" + columns + ") SELECT " + columns + " FROM issues",
        "DROP TABLE issues",
        "ALTER TABLE issues_v6 RENAME TO issues",
        "CREATE INDEX issues_by_station ON issues (station, result)",
    };
    for (std::string& trigger : countingTriggers(d))
        s.push_back(std::move(trigger));
    return s;
}

const char* const kVersionKey = "schema_version";

}  // namespace

const std::vector<SchemaStep>& schemaSteps() {
    static const std::vector<SchemaStep> steps = {
        {"ranges and numbers", rangesAndIssues},
        {"counters per station", stationCounts},
        {"a reservation in one statement", reserveInOneStatement},
        {"reader profiles applied", configurations},
        {"the lock outcome per number", lockOutcome},
        {"a lock outcome unknown", lockUnknown},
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
