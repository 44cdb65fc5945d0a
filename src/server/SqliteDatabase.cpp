// SQLite: one file, write-ahead log, every commit synced before it is acknowledged. One connection;
// the transactions of the requests that arrive together share one commit; statements are prepared
// once.
#include <sqlite3.h>

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "server/SqlStorage.h"
#include "server/Storage.h"

namespace qv::server {

namespace {

// Runs at every open, so each statement creates only what is missing; an existing table keeps its
// old columns. scores_rank holds a board best first, the earlier post ahead on a tie.
constexpr const char* kSqliteSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY, device TEXT NOT NULL UNIQUE, secret_hash TEXT NOT NULL, name TEXT NOT NULL,
  public_id TEXT NOT NULL UNIQUE, created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY, account INTEGER NOT NULL REFERENCES accounts(id), expires_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_account ON tokens(account);
CREATE TABLE IF NOT EXISTS saves (
  account INTEGER NOT NULL REFERENCES accounts(id), name TEXT NOT NULL, version INTEGER NOT NULL,
  data TEXT NOT NULL, played REAL NOT NULL, description TEXT NOT NULL, saved_ms INTEGER NOT NULL,
  PRIMARY KEY (account, name));
CREATE TABLE IF NOT EXISTS scores (
  board TEXT NOT NULL, account INTEGER NOT NULL REFERENCES accounts(id), score INTEGER NOT NULL,
  recording TEXT NOT NULL, track TEXT NOT NULL, posted_ms INTEGER NOT NULL, PRIMARY KEY (board, account));
CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, posted_ms);
)";

class SqliteDatabase;

class SqliteTx : public SqlTx {
  public:
    explicit SqliteTx(SqliteDatabase& db) : db_(db) {}
    std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override;
    int64_t Exec(const std::string& sql, const std::vector<SqlValue>& params) override;

  private:
    SqliteDatabase& db_;
};

class SqliteDatabase : public SqlDatabase {
  public:
    // NOMUTEX turns off SQLite's own locking of the connection, so between construction and
    // destruction db_ and statements_ may be used only under mutex_, which RunBatch holds.
    explicit SqliteDatabase(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open can still leave a handle that carries the message; the text is copied
            // before the close frees it.
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open database " + file + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        Run("PRAGMA journal_mode = WAL");
        // FULL: a commit is on disk when it returns, so nothing acknowledged is lost on a crash.
        Run("PRAGMA synchronous = FULL");
        // By default SQLite parses REFERENCES without enforcing it; the setting belongs to the
        // connection and has no effect inside a transaction.
        Run("PRAGMA foreign_keys = ON");
        Run(kSqliteSchema);
    }
    ~SqliteDatabase() override {
        // sqlite3_close refuses while prepared statements remain, so the cached ones go first.
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    // Group commit: the transactions that arrive while one commit is being synced wait, and the
    // next one to run takes them all into one database transaction, each in a savepoint of its own
    // (one that fails is undone alone), with one sync for all. Each returns only once that commit
    // is on disk, so what is acknowledged is kept; the order is the order they were taken in.
    void Transact(const std::function<void(SqlTx&)>& body) override {
        // Lives on this thread's stack while others hold its address, so the function must not
        // return before done is set. The body may run on another caller's thread, and must not
        // call Transact: it would wait for its own batch.
        Pending me{&body, nullptr, false};
        std::unique_lock queue(queueMutex_);
        waiting_.push_back(&me);
        // An entry that is not done while nobody leads is still in waiting_, so a leader finds
        // itself in the batch it takes. If B and C arrive while A leads, B may wake first and run
        // both; C then finds itself done.
        while (!me.done) {
            if (leading_) {
                taken_.wait(queue);
                continue;
            }
            leading_ = true;
            std::vector<Pending*> batch;
            batch.swap(waiting_);
            queue.unlock();
            RunBatch(batch);
            queue.lock();
            leading_ = false;
            for (Pending* p : batch) p->done = true;
            taken_.notify_all();
        }
        if (me.error) std::rethrow_exception(me.error);
    }
    std::string ForUpdate() const override { return ""; }

    std::vector<SqlRow> Step(const std::string& sql, const std::vector<SqlValue>& params, int64_t* changed) {
        sqlite3_stmt* stmt = Prepare(sql);
        // A run that threw midway left the cached statement active, and binding to an active
        // statement fails.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (std::size_t i = 0; i < params.size(); ++i) {
            char name[32];
            // SQLite numbers $1 and $2 by first appearance, not by their digits: where $2 is
            // written before $1, $2 has index 1. Looking up the name still puts params[0] at $1;
            // index 0 means the text does not use it.
            std::snprintf(name, sizeof name, "$%zu", i + 1);
            const int at = sqlite3_bind_parameter_index(stmt, name);
            if (at == 0) continue;
            const SqlValue& v = params[i];
            int rc = SQLITE_OK;
            if (std::holds_alternative<std::nullptr_t>(v))
                rc = sqlite3_bind_null(stmt, at);
            else if (auto* n = std::get_if<int64_t>(&v))
                rc = sqlite3_bind_int64(stmt, at, *n);
            else if (auto* d = std::get_if<double>(&v))
                rc = sqlite3_bind_double(stmt, at, *d);
            else {
                const std::string& s = std::get<std::string>(v);
                // TRANSIENT makes SQLite copy the text: the cached statement keeps its bindings
                // after this call, when the caller's string may be gone.
                rc = sqlite3_bind_text(stmt, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) Fail("bind");
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) Fail("step");
            SqlRow row;
            const int n = sqlite3_column_count(stmt);
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    // Text first, then bytes: the first call converts the value, so integer 42
                    // gives "42" and length 2. The pointer does not outlast the next step, hence
                    // the copy.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.emplace_back(
                        std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        if (changed) *changed = sqlite3_changes64(db_);
        sqlite3_reset(stmt);
        return rows;
    }

  private:
    struct Pending {
        const std::function<void(SqlTx&)>* body;
        std::exception_ptr error;
        bool done = false;
    };

    void RunBatch(const std::vector<Pending*>& batch) {
        std::lock_guard lock(mutex_);
        try {
            // IMMEDIATE takes the write lock before any body runs, so a busy database fails the
            // whole batch here instead of a body halfway.
            Run("BEGIN IMMEDIATE");
        } catch (...) {
            for (Pending* p : batch) p->error = std::current_exception();
            return;
        }
        for (Pending* p : batch) {
            try {
                Run("SAVEPOINT one");
            } catch (...) {
                p->error = std::current_exception();
                continue;
            }
            try {
                SqliteTx tx(*this);
                (*p->body)(tx);
                Run("RELEASE one");
            } catch (...) {
                p->error = std::current_exception();
                // ROLLBACK TO undoes the body but keeps the savepoint, so RELEASE must follow to
                // remove it. Run is not used because it could throw out of this handler and end
                // the batch.
                sqlite3_exec(db_, "ROLLBACK TO one", nullptr, nullptr, nullptr);
                sqlite3_exec(db_, "RELEASE one", nullptr, nullptr, nullptr);
            }
        }
        try {
            // If the second of three bodies threw, the first and third are committed here. Should
            // the commit fail, those two get its error and the second keeps its own.
            Run("COMMIT");
        } catch (...) {
            // Nothing of the batch was kept: every one of them failed.
            const std::exception_ptr failed = std::current_exception();
            // A commit that fails as busy leaves the transaction open, and the next BEGIN would
            // then fail.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            for (Pending* p : batch)
                if (!p->error) p->error = failed;
        }
    }

    // The whole SQL text is the key and entries stay until the destructor, so values belong in
    // params, not in the text.
    sqlite3_stmt* Prepare(const std::string& sql) {
        if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            Fail("prepare");
        statements_[sql] = stmt;
        return stmt;
    }
    void Run(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string why = message ? message : "unknown error";
            sqlite3_free(message);
            throw StorageUnavailable(std::string("sqlite: ") + why);
        }
    }
    [[noreturn]] void Fail(const char* what) {
        // The code and message describe the latest call on the connection, so they are read before
        // anything else uses it.
        const int code = sqlite3_errcode(db_);
        const std::string why = std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_);
        // Busy, locked, full or failing disk: the request may be tried again; the rest are faults here.
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_FULL || code == SQLITE_IOERR)
            throw StorageUnavailable(why);
        throw std::runtime_error(why);
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::mutex queueMutex_;  // the transactions waiting, and whether a batch is running
    std::condition_variable taken_;
    std::vector<Pending*> waiting_;
    bool leading_ = false;
    std::map<std::string, sqlite3_stmt*> statements_;
};

std::vector<SqlRow> SqliteTx::Query(const std::string& sql, const std::vector<SqlValue>& params) {
    return db_.Step(sql, params, nullptr);
}
int64_t SqliteTx::Exec(const std::string& sql, const std::vector<SqlValue>& params) {
    int64_t changed = 0;
    db_.Step(sql, params, &changed);
    return changed;
}

}  // namespace

std::unique_ptr<SqlDatabase> OpenSqlite(const std::string& file) {
    return std::make_unique<SqliteDatabase>(file);
}

}  // namespace qv::server
