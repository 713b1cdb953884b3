// PostgreSQL behind SqlLink: libpq's asynchronous calls, every wait bounded.
#include "ledger/postgres_link.h"

#include <chrono>
#include <map>

#include "ledger/ledger_wait.h"
#include "ledger/libpq_api.h"

namespace orvanta::ledger {
namespace {

// The string's options by keyword (only those given); nullopt when libpq cannot read it.
std::optional<std::map<std::string, std::string>> parseConninfo(const Libpq& pq,
                                                                const std::string& conninfo,
                                                                std::string& error) {
    char* message = nullptr;
    PQconninfoOption* options = pq.PQconninfoParse(conninfo.c_str(), &message);
    if (!options) {
        error = message ? message : "not a connection string";
        pq.PQfreemem(message);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        return std::nullopt;
    }
    std::map<std::string, std::string> given;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (o->val)
            given[o->keyword] = o->val;
    }
    pq.PQconninfoFree(options);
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

struct Statement {
    const std::string* sql;
    const std::vector<Cell>* params;
};

using Clock = std::chrono::steady_clock;

// Every exchange with the server waits at most the ledger's timeout. When it runs out (or a stop
// signal arrives) the connection is closed rather than cancelled: a cancel request goes to the
// server's main process, which answers no sooner when the whole server is frozen, and libpq
// waits for that answer without a bound. A statement the server was running may still commit
// once it wakes (a reservation then stays pending, and becomes unknown at the station's next
// start); the next call connects anew.
class PostgresLink final : public SqlLink {
public:
    PostgresLink(const Libpq& pq, std::string conninfo, std::string name, int timeoutMs)
        : pq_(pq), conninfo_(std::move(conninfo)), name_(std::move(name)), timeoutMs_(timeoutMs) {}
    ~PostgresLink() override { close(); }

    link::Result<bool> connect() {
        close();
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs_);
        conn_ = pq_.PQconnectStart(conninfo_.c_str());
        if (!conn_)
            return link::Error{name_ + ": out of memory"};
        PostgresPollingStatusType state = PGRES_POLLING_WRITING;
        while (state != PGRES_POLLING_OK) {
            if (state == PGRES_POLLING_FAILED || pq_.PQstatus(conn_) == CONNECTION_BAD)
                return dropped(failure());
            // The socket may change while libpq tries the server's addresses one by one.
            const Waited w =
                waitReady(pq_.PQsocket(conn_), state == PGRES_POLLING_WRITING, msLeft(end));
            if (w != Waited::Ready)
                return dropped(link::Error{waitError(name_, w, timeoutMs_)});
            state = pq_.PQconnectPoll(conn_);
        }
        if (pq_.PQsetnonblocking(conn_, 1) != 0)
            return dropped(failure());
        // Notices (a table that already exists) are no news to the operator.
        pq_.PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // A station frozen inside a transaction (holding a range's lock) is ended by the server.
        const std::string idle =
            "SET idle_in_transaction_session_timeout = " + std::to_string(timeoutMs_);
        const std::vector<Cell> none;
        auto set = exchange({{&idle, &none}}, false);
        if (!set.front())
            return dropped(link::Error{set.front().error()});
        return true;
    }

    link::Result<Rows> run(const std::string& sql, const std::vector<Cell>& params) override {
        return exchange({{&sql, &params}}).front();
    }

    // The server does not wait for its log to reach the disk before it answers this commit; the
    // next synced commit flushes the log past it. The four statements go out together, in one
    // round trip (a pipeline).
    link::Result<Rows> runUnsynced(const std::string& sql,
                                   const std::vector<Cell>& params) override {
        const std::vector<Cell> none;
        auto results =
            exchange({{&kBegin, &none}, {&kUnsynced, &none}, {&sql, &params}, {&kCommit, &none}});
        for (auto& result : results) {
            if (!result) {
                if (conn_)
                    (void)run("ROLLBACK", {});
                return result;
            }
        }
        return results[2];
    }

    const Dialect& dialect() const override {
        static const Dialect d{"id BIGSERIAL PRIMARY KEY",
                               "BEGIN",
                               " FOR UPDATE",
                               "SELECT pg_advisory_xact_lock(7140925)",
                               "SELECT 1 WHERE to_regclass($1) IS NOT NULL",
                               true,
                               "SELECT * FROM ledger_reserve($1, $2, $3, $4)"};
        return d;
    }

    std::string describe() const override { return name_; }

private:
    static int msLeft(Clock::time_point end) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

    void close() {
        if (conn_)
            pq_.PQfinish(conn_);
        conn_ = nullptr;
    }

    link::Error dropped(link::Error error) {
        close();
        return error;
    }

    link::Error failure() const {
        const std::string reason = conn_ ? trimmed(pq_.PQerrorMessage(conn_)) : "";
        return link::Error{name_ + ": " + (reason.empty() ? "connection failed" : reason)};
    }

    // Sends `statements` in one pipeline and returns each one's rows or error (connecting first
    // when there is no connection). A connection that fails or does not answer in time is
    // closed, and every statement gets that error.
    std::vector<link::Result<Rows>> exchange(const std::vector<Statement>& statements,
                                             bool connectFirst = true) {
        const auto all = [&](link::Error e) {
            return std::vector<link::Result<Rows>>(statements.size(), link::Result<Rows>(e));
        };
        if (!conn_ || pq_.PQstatus(conn_) != CONNECTION_OK) {
            if (!connectFirst)
                return all(failure());
            if (auto ok = connect(); !ok)
                return all(link::Error{ok.error()});
        }
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs_);
        if (pq_.PQenterPipelineMode(conn_) != 1)
            return all(dropped(failure()));
        for (const Statement& s : statements) {
            std::vector<const char*> values;
            for (const Cell& p : *s.params)
                values.push_back(p ? p->c_str() : nullptr);
            if (pq_.PQsendQueryParams(conn_, s.sql->c_str(), static_cast<int>(values.size()),
                                      nullptr, values.data(), nullptr, nullptr, 0) != 1)
                return all(dropped(failure()));
        }
        if (pq_.PQpipelineSync(conn_) != 1)
            return all(dropped(failure()));
        for (int flushed; (flushed = pq_.PQflush(conn_)) != 0;) {
            if (flushed < 0)
                return all(dropped(failure()));
            if (const Waited w = waitReady(pq_.PQsocket(conn_), true, msLeft(end));
                w != Waited::Ready)
                return all(dropped(link::Error{waitError(name_, w, timeoutMs_)}));
        }
        std::vector<link::Result<Rows>> results;
        std::optional<link::Error> lost;
        // Each statement's result, then the end of it; the pipeline's end last.
        for (std::size_t i = 0; i <= statements.size() && !lost; ++i) {
            PGresult* raw = next(end, lost);
            if (!raw && !lost)
                lost = failure();  // a result missing: the connection is out of step
            if (lost)
                break;
            if (i == statements.size()) {
                pq_.PQclear(raw);
                break;
            }
            results.push_back(rowsOf(raw));
            if (PGresult* extra = next(end, lost); extra)
                pq_.PQclear(extra);
        }
        if (lost)
            return all(dropped(*lost));
        pq_.PQexitPipelineMode(conn_);
        return results;
    }

    // The next result of the pipeline, waiting for it at most until `end`; `lost` says why
    // there is none.
    PGresult* next(Clock::time_point end, std::optional<link::Error>& lost) {
        while (pq_.PQisBusy(conn_)) {
            const Waited w = waitReady(pq_.PQsocket(conn_), false, msLeft(end));
            if (w != Waited::Ready) {
                lost = link::Error{waitError(name_, w, timeoutMs_)};
                return nullptr;
            }
            if (pq_.PQconsumeInput(conn_) != 1) {
                lost = failure();
                return nullptr;
            }
        }
        return pq_.PQgetResult(conn_);
    }

    // One statement's rows, or why it failed; takes `raw`.
    link::Result<Rows> rowsOf(PGresult* raw) const {
        std::unique_ptr<PGresult, void (*)(PGresult*)> result(raw, pq_.PQclear);
        const ExecStatusType status = result ? pq_.PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string reason = result && status != PGRES_PIPELINE_ABORTED
                                           ? trimmed(pq_.PQresultErrorMessage(result.get()))
                                           : trimmed(pq_.PQerrorMessage(conn_));
            return link::Error{name_ + ": " + (reason.empty() ? "statement failed" : reason)};
        }
        Rows rows;
        for (int r = 0; r < pq_.PQntuples(result.get()); ++r) {
            Row row;
            for (int c = 0; c < pq_.PQnfields(result.get()); ++c) {
                row.push_back(pq_.PQgetisnull(result.get(), r, c)
                                  ? std::nullopt
                                  : Cell(pq_.PQgetvalue(result.get(), r, c)));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    inline static const std::string kBegin = "BEGIN";
    inline static const std::string kUnsynced = "SET LOCAL synchronous_commit TO OFF";
    inline static const std::string kCommit = "COMMIT";

    const Libpq& pq_;
    std::string conninfo_;
    std::string name_;
    int timeoutMs_;
    PGconn* conn_ = nullptr;
};

}  // namespace

bool isConnectionString(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0 ||
           location.find('=') != std::string::npos;
}

link::Result<bool> checkConnectionString(const std::string& conninfo) {
    auto pq = libpq();
    if (!pq)
        return true;  // nothing connects without it: opening says why
    std::string error;
    const auto options = parseConninfo(**pq, conninfo, error);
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
    auto pq = libpq();
    std::string error;
    const auto options = pq ? parseConninfo(**pq, conninfo, error) : std::nullopt;
    return options ? serverName(*options) : "postgresql server";
}

link::Result<std::unique_ptr<SqlLink>> openPostgres(const std::string& conninfo, int timeoutMs) {
    auto pq = libpq();
    if (!pq)
        return link::Error{pq.error()};
    if (auto ok = checkConnectionString(conninfo); !ok)
        return link::Error{ok.error()};
    auto link = std::make_unique<PostgresLink>(**pq, conninfo, describeServer(conninfo), timeoutMs);
    if (auto ok = link->connect(); !ok)
        return link::Error{ok.error()};
    return std::unique_ptr<SqlLink>(std::move(link));
}

}  // namespace orvanta::ledger
