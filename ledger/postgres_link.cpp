// PostgreSQL behind SqlLink.
#include "ledger/postgres_link.h"

#include <libpq-fe.h>

#include <map>

namespace orvanta::ledger {
namespace {

// The string's options by keyword (only those given); nullopt when libpq cannot read it.
std::optional<std::map<std::string, std::string>> parseConninfo(const std::string& conninfo,
                                                                std::string& error) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &message);
    if (!options) {
        error = message ? message : "not a connection string";
        PQfreemem(message);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        return std::nullopt;
    }
    std::map<std::string, std::string> given;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (o->val)
            given[o->keyword] = o->val;
    }
    PQconninfoFree(options);
    return given;
}

std::string serverName(const std::map<std::string, std::string>& o) {
    const auto get = [&](const char* key) {
        const auto it = o.find(key);
        return it == o.end() ? std::string() : it->second;
    };
    std::string text = "postgresql://";
    if (!get("user").empty())
        text += get("user") + "@";
    text += get("host");
    if (!get("port").empty())
        text += ":" + get("port");
    return text + "/" + get("dbname");
}

std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    // libpq's second line (a hint) joins the first.
    for (std::size_t at; (at = s.find("\n\t")) != std::string::npos;)
        s.replace(at, 2, " ");
    return s;
}

class PostgresLink final : public SqlLink {
public:
    PostgresLink(PGconn* conn, std::string name) : conn_(conn), name_(std::move(name)) {}
    ~PostgresLink() override { PQfinish(conn_); }

    link::Result<Rows> run(const std::string& sql, const std::vector<Cell>& params) override {
        if (PQstatus(conn_) != CONNECTION_OK) {
            PQreset(conn_);
            if (PQstatus(conn_) != CONNECTION_OK)
                return failure();
        }
        const auto values = texts(params);
        return rowsOf(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0));
    }

    // The server does not wait for its log to reach the disk before it answers this commit; the
    // next synced commit flushes the log past it. The four statements go out together, in one
    // round trip (a pipeline).
    link::Result<Rows> runUnsynced(const std::string& sql,
                                   const std::vector<Cell>& params) override {
        // A connection to mend first goes the usual way, synced.
        if (PQstatus(conn_) != CONNECTION_OK || PQenterPipelineMode(conn_) != 1)
            return run(sql, params);
        const std::vector<Cell> none;
        const std::pair<const std::string*, const std::vector<Cell>*> statements[] = {
            {&kBegin, &none}, {&kUnsynced, &none}, {&sql, &params}, {&kCommit, &none}};
        bool sent = true;
        for (const auto& [text, values] : statements)
            sent = sent && send(*text, *values);
        sent = sent && PQpipelineSync(conn_) == 1;
        link::Result<Rows> rows = Rows();
        link::Result<Rows> error = sent ? Rows() : link::Result<Rows>(failure());
        for (int i = 0; sent && i < 4; ++i) {
            auto result = take();
            if (i == 2)
                rows = result;
            if (!result && error)
                error = result;
        }
        // Up to the end of the pipeline, then back to one statement at a time.
        while (PGresult* r = PQgetResult(conn_)) {
            const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (synced)
                break;
        }
        PQexitPipelineMode(conn_);
        if (!error) {
            (void)run("ROLLBACK", {});
            return error;
        }
        return rows;
    }

    const Dialect& dialect() const override {
        static const Dialect d{"id BIGSERIAL PRIMARY KEY",
                               "BEGIN",
                               " FOR UPDATE",
                               "SELECT pg_advisory_xact_lock(7140925)",
                               "SELECT 1 WHERE to_regclass($1) IS NOT NULL",
                               true};
        return d;
    }

    std::string describe() const override { return name_; }

private:
    static std::vector<const char*> texts(const std::vector<Cell>& params) {
        std::vector<const char*> values;
        for (const Cell& p : params)
            values.push_back(p ? p->c_str() : nullptr);
        return values;
    }

    // One statement's rows, or why it failed; takes `raw`.
    link::Result<Rows> rowsOf(PGresult* raw) const {
        std::unique_ptr<PGresult, void (*)(PGresult*)> result(raw, PQclear);
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string reason = result && status != PGRES_PIPELINE_ABORTED
                                           ? trimmed(PQresultErrorMessage(result.get()))
                                           : trimmed(PQerrorMessage(conn_));
            return link::Error{name_ + ": " + (reason.empty() ? "statement failed" : reason)};
        }
        Rows rows;
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            Row row;
            for (int c = 0; c < PQnfields(result.get()); ++c) {
                row.push_back(PQgetisnull(result.get(), r, c)
                                  ? std::nullopt
                                  : Cell(PQgetvalue(result.get(), r, c)));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // In a pipeline: queues one statement.
    bool send(const std::string& sql, const std::vector<Cell>& params) {
        const auto values = texts(params);
        return PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0) == 1;
    }

    // In a pipeline: the next statement's outcome (its result, then the end of it).
    link::Result<Rows> take() {
        auto rows = rowsOf(PQgetResult(conn_));
        while (PGresult* extra = PQgetResult(conn_))
            PQclear(extra);
        return rows;
    }

    inline static const std::string kBegin = "BEGIN";
    inline static const std::string kUnsynced = "SET LOCAL synchronous_commit TO OFF";
    inline static const std::string kCommit = "COMMIT";

    link::Error failure() const {
        return link::Error{name_ + ": " + trimmed(PQerrorMessage(conn_))};
    }

    PGconn* conn_;
    std::string name_;
};

}  // namespace

bool isConnectionString(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0 ||
           location.find('=') != std::string::npos;
}

link::Result<bool> checkConnectionString(const std::string& conninfo) {
    std::string error;
    const auto options = parseConninfo(conninfo, error);
    if (!options)
        return link::Error{"connection string: " + error};
    if (const auto it = options->find("password"); it != options->end() && !it->second.empty()) {
        return link::Error{
            "connection string: it holds a password, which the process list and the settings "
            "would show: leave it out and give it in ~/.pgpass, PGPASSFILE or PGPASSWORD"};
    }
    return true;
}

std::string describeServer(const std::string& conninfo) {
    std::string error;
    const auto options = parseConninfo(conninfo, error);
    return options ? serverName(*options) : "postgresql server";
}

link::Result<std::unique_ptr<SqlLink>> openPostgres(const std::string& conninfo) {
    if (auto ok = checkConnectionString(conninfo); !ok)
        return link::Error{ok.error()};
    const std::string name = describeServer(conninfo);
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (!conn)
        return link::Error{name + ": out of memory"};
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string reason = trimmed(PQerrorMessage(conn));
        PQfinish(conn);
        return link::Error{name + ": " + reason};
    }
    // Notices (a table that already exists) are no news to the operator.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<SqlLink>(std::make_unique<PostgresLink>(conn, name));
}

}  // namespace orvanta::ledger
