// PostgreSQL: a small pool of connections per server process; every piece of state is in the
// database, so any number of processes may serve the same players. A lost connection is dropped
// and made again on the next request; the request that met it fails as unavailable (retryable).
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <stdexcept>
#include <unordered_map>

#include "server/SqlStorage.h"
#include "server/Storage.h"

namespace qv::server {

namespace {

constexpr const char* kPostgresSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, device TEXT NOT NULL UNIQUE, secret_hash TEXT NOT NULL,
  name TEXT NOT NULL, public_id TEXT NOT NULL UNIQUE, created_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY, account BIGINT NOT NULL REFERENCES accounts(id), expires_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_account ON tokens(account);
CREATE TABLE IF NOT EXISTS saves (
  account BIGINT NOT NULL REFERENCES accounts(id), name TEXT NOT NULL, version BIGINT NOT NULL,
  data TEXT NOT NULL, played DOUBLE PRECISION NOT NULL, description TEXT NOT NULL, saved_ms BIGINT NOT NULL,
  PRIMARY KEY (account, name));
CREATE TABLE IF NOT EXISTS scores (
  board TEXT NOT NULL, account BIGINT NOT NULL REFERENCES accounts(id), score BIGINT NOT NULL,
  recording TEXT NOT NULL, track TEXT NOT NULL, posted_ms BIGINT NOT NULL, PRIMARY KEY (board, account));
CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, posted_ms);
)";

std::string AsText(const SqlValue& v) {
    if (auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    if (auto* d = std::get_if<double>(&v)) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, end);
    }
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return std::string();
}

// One name for each statement text, the same on every connection: a connection prepares a
// statement the first time it runs it and then only binds and runs it.
const std::string& StatementName(const std::string& sql) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> names;
    std::lock_guard lock(mutex);
    auto [it, added] = names.try_emplace(sql);
    if (added) it->second = "qv" + std::to_string(names.size());
    return it->second;
}

class PgTx : public SqlTx {
  public:
    PgTx(pqxx::connection& connection, pqxx::work& work) : connection_(connection), work_(work) {}
    std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override {
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const auto& p : params) texts.push_back(AsText(p));
        // Without parameters a text may hold several statements (the schema).
        pqxx::result r;
        if (texts.empty()) {
            r = work_.exec(sql);
        } else {
            const std::string& name = StatementName(sql);
            connection_.prepare(name, sql);
            r = work_.exec_prepared(name, pqxx::prepare::make_dynamic_params(texts));
        }
        std::vector<SqlRow> rows;
        rows.reserve(r.size());
        for (const auto& row : r) {
            SqlRow out;
            for (const auto& field : row) {
                if (field.is_null())
                    out.emplace_back();
                else
                    out.emplace_back(std::string(field.c_str(), field.size()));
            }
            rows.push_back(std::move(out));
        }
        last_ = r.affected_rows();
        return rows;
    }
    int64_t Exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        Query(sql, params);
        return static_cast<int64_t>(last_);
    }

  private:
    pqxx::connection& connection_;
    pqxx::work& work_;
    pqxx::result::size_type last_ = 0;
};

// Connection lost, the server shutting down or starting, too many clients: try again later.
bool Retryable(const pqxx::sql_error& e) {
    const std::string state = e.sqlstate();
    return state.rfind("08", 0) == 0 || state.rfind("57", 0) == 0 || state == "53300";
}
bool SerializationFailure(const pqxx::sql_error& e) {
    return e.sqlstate() == "40001" || e.sqlstate() == "40P01";
}

class PostgresDatabase : public SqlDatabase {
  public:
    PostgresDatabase(std::string conninfo, int connections)
        : conninfo_(std::move(conninfo)), size_(connections < 1 ? 1 : connections) {
        Transact([](SqlTx& tx) {
            // Two processes starting at once make the tables once.
            tx.Query("SELECT pg_advisory_xact_lock(7342017)", {});
            tx.Exec(kPostgresSchema, {});
        });
    }

    void Transact(const std::function<void(SqlTx&)>& body) override {
        for (int attempt = 0;; ++attempt) {
            std::unique_ptr<pqxx::connection> c = Take();
            try {
                pqxx::work work(*c);
                PgTx tx(*c, work);
                body(tx);
                work.commit();
                Give(std::move(c));
                return;
            } catch (const pqxx::in_doubt_error& e) {
                Drop();
                throw StorageUnavailable(std::string("postgresql: commit in doubt: ") + e.what());
            } catch (const pqxx::broken_connection& e) {
                Drop();
                throw StorageUnavailable(std::string("postgresql: ") + e.what());
            } catch (const pqxx::sql_error& e) {
                if (Retryable(e)) {
                    Drop();
                    throw StorageUnavailable(std::string("postgresql: ") + e.what());
                }
                Give(std::move(c));
                if (SerializationFailure(e) && attempt < 5) continue;
                throw;
            } catch (...) {
                Give(std::move(c));
                throw;
            }
        }
    }
    std::string ForUpdate() const override { return " FOR UPDATE"; }

  private:
    std::unique_ptr<pqxx::connection> Take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !idle_.empty() || open_ < size_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        ++open_;
        lock.unlock();
        try {
            return std::make_unique<pqxx::connection>(conninfo_);
        } catch (const std::exception& e) {
            Drop();
            throw StorageUnavailable(std::string("postgresql: cannot connect: ") + e.what());
        }
    }
    void Give(std::unique_ptr<pqxx::connection> c) {
        std::lock_guard lock(mutex_);
        if (c->is_open())
            idle_.push_back(std::move(c));
        else
            --open_;
        ready_.notify_one();
    }
    // A connection that broke is not given back: one fewer open, so the next Take makes a new one.
    void Drop() {
        std::lock_guard lock(mutex_);
        --open_;
        ready_.notify_one();
    }

    std::string conninfo_;
    int size_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int open_ = 0;
};

}  // namespace

std::unique_ptr<SqlDatabase> OpenPostgres(const std::string& conninfo, int connections) {
    return std::make_unique<PostgresDatabase>(conninfo, connections);
}

}  // namespace qv::server
