/*
 * Implements the Storage interface in SQL, over whichever SqlDatabase engine it is handed. Each
 * method runs its statements inside one Transact call and carries the result out through a local
 * that the body captures, so leaving the body early returns that local as it stands. Rows come
 * back as text and are read by column position, which ties the order of each SELECT list to the
 * code that unpacks it. OpenStorage chooses the engine from a spec string and wraps it.
 */
#include "server/SqlStorage.h"

#include <stdexcept>

#include "server/Crypto.h"

namespace qv::server {

namespace {

// A null column reads as 0, so a caller that must tell null from zero tests the optional itself,
// as WriteSave does. Text that is not a number makes stoll throw, which rolls the transaction
// back.
int64_t Int(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }
double Real(const std::optional<std::string>& v) { return v ? std::stod(*v) : 0.0; }
std::string Text(const std::optional<std::string>& v) { return v ? *v : std::string(); }

// Expects name, version, played, description, saved_ms and length in that order. Further columns
// are ignored, which lets ReadSave and WriteSave put their own value at index 6.
SaveMeta MetaFrom(const SqlRow& r) {
    SaveMeta m;
    m.name = Text(r[0]);
    m.version = Int(r[1]);
    m.playedSeconds = Real(r[2]);
    m.description = Text(r[3]);
    m.savedAtMs = Int(r[4]);
    m.size = Int(r[5]);
    return m;
}

// Reads the columns in the order kScoreColumns lists them, so the two must change together.
ScoreRow ScoreFrom(const SqlRow& r) {
    ScoreRow s;
    // The rank is one more than the number of strictly higher scores on the board, so ties share
    // it: scores 90, 80, 80, 70 rank 1, 2, 2, 4.
    s.rank = Int(r[0]);
    s.publicId = Text(r[1]);
    s.name = Text(r[2]);
    s.score = Int(r[3]);
    s.postedAtMs = Int(r[4]);
    return s;
}

// Best first; equal scores in the order they were reached, then by account.
constexpr const char* kScoreColumns =
    "(SELECT COUNT(*) FROM scores o WHERE o.board = s.board AND o.score > s.score) + 1, a.public_id, a.name, "
    "s.score, s.posted_ms";

class SqlStorage : public Storage {
  public:
    explicit SqlStorage(std::unique_ptr<SqlDatabase> db) : db_(std::move(db)) {}

    // Creates the account when the device is new and otherwise checks the secret against the
    // stored one. An empty result means the device is known but the secret hash differs.
    std::optional<Account> SignIn(const std::string& deviceId, const std::string& secretHash,
                                  const std::string& name, int64_t nowMs) override {
        std::optional<Account> out;
        // This id is stored only if the insert below adds a row. A returning device keeps the one
        // it already has, which is why the id is read back.
        const std::string publicId = RandomHex(8);
        db_->Transact([&](SqlTx& tx) {
            // Doing nothing on conflict lets first and repeat sign-ins take the same path, and two
            // first sign-ins at once from one device still end with a single account.
            tx.Exec(
                "INSERT INTO accounts (device, secret_hash, name, public_id, created_ms) VALUES ($1, $2, $3, "
                "$4, $5) ON CONFLICT (device) DO NOTHING",
                {deviceId, secretHash, name.empty() ? std::string("Player") : name, publicId, nowMs});
            auto rows = tx.Query("SELECT id, secret_hash, public_id, name FROM accounts WHERE device = $1",
                                 {deviceId});
            // A row just inserted holds the caller's own hash and so passes. The comparison takes
            // the same time wherever the hashes differ, so timing does not show how much of a
            // guess matched.
            if (rows.empty() || !ConstantTimeEqual(Text(rows[0][1]), secretHash)) return;
            Account a{Int(rows[0][0]), Text(rows[0][2]), Text(rows[0][3])};
            // An empty name means no change, so the stored name stays.
            if (!name.empty() && name != a.name) {
                tx.Exec("UPDATE accounts SET name = $1 WHERE id = $2", {name, a.id});
                a.name = name;
            }
            // Clears this account's expired tokens on each successful sign-in. The <= mirrors the
            // > in AccountForToken, so a token still accepted at nowMs is not removed.
            tx.Exec("DELETE FROM tokens WHERE account = $1 AND expires_ms <= $2", {a.id, nowMs});
            out = a;
        });
        return out;
    }

    void AddToken(const std::string& tokenHash, int64_t account, int64_t expiresMs) override {
        db_->Transact([&](SqlTx& tx) {
            tx.Exec("INSERT INTO tokens (hash, account, expires_ms) VALUES ($1, $2, $3)",
                    {tokenHash, account, expiresMs});
        });
    }

    // A token whose expiry equals nowMs is already refused. The expiry is returned with the
    // account, so a caller can tell how long the answer holds.
    std::optional<Account> AccountForToken(const std::string& tokenHash, int64_t nowMs) override {
        std::optional<Account> out;
        db_->Transact([&](SqlTx& tx) {
            auto rows = tx.Query(
                "SELECT a.id, a.public_id, a.name, t.expires_ms FROM tokens t JOIN accounts a ON a.id = "
                "t.account WHERE t.hash = $1 AND t.expires_ms > $2",
                {tokenHash, nowMs});
            if (!rows.empty())
                out = Account{Int(rows[0][0]), Text(rows[0][1]), Text(rows[0][2]), Int(rows[0][3])};
        });
        return out;
    }

    std::vector<SaveMeta> ListSaves(int64_t account) override {
        std::vector<SaveMeta> out;
        db_->Transact([&](SqlTx& tx) {
            for (const auto& r :
                 tx.Query("SELECT name, version, played, description, saved_ms, LENGTH(data) FROM "
                          "saves WHERE account = $1 ORDER BY saved_ms DESC, name",
                          {account}))
                out.push_back(MetaFrom(r));
        });
        return out;
    }

    std::optional<std::pair<SaveMeta, std::string>> ReadSave(int64_t account,
                                                             const std::string& name) override {
        std::optional<std::pair<SaveMeta, std::string>> out;
        db_->Transact([&](SqlTx& tx) {
            auto rows = tx.Query(
                "SELECT name, version, played, description, saved_ms, LENGTH(data), data FROM saves "
                "WHERE account = $1 AND name = $2",
                {account, name});
            if (!rows.empty()) out.emplace(MetaFrom(rows[0]), Text(rows[0][6]));
        });
        return out;
    }

    // `replaces` is the version the caller believes is stored, 0 for none. With version 3 stored,
    // 3 writes version 4, while 2 or 0 gives Conflict with the stored version's details and
    // changes nothing. Success leaves the result at its default.
    SaveWrite WriteSave(int64_t account, const std::string& name, int64_t replaces, const std::string& data,
                        double playedSeconds, const std::string& description, int64_t nowMs,
                        int64_t accountLimit) override {
        SaveWrite out;
        db_->Transact([&](SqlTx& tx) {
            // One writer per account at a time, so the size check and the version check hold.
            tx.Query("SELECT id FROM accounts WHERE id = $1" + db_->ForUpdate(), {account});
            // The stored version of this save (none: a row of nulls) and the bytes of the others, in
            // one statement.
            auto current = tx.Query(
                "SELECT s.name, s.version, s.played, s.description, s.saved_ms, LENGTH(s.data), u.used FROM "
                "(SELECT COALESCE(SUM(LENGTH(data)), 0) AS used FROM saves WHERE account = $1 AND name <> "
                "$2) u "
                "LEFT JOIN saves s ON s.account = $1 AND s.name = $2",
                {account, name});
            // The sum always yields one row, so a missing save shows as a null version and not as
            // an empty result.
            const bool exists = !current.empty() && current[0][1].has_value();
            const int64_t stored = exists ? Int(current[0][1]) : 0;
            if (stored != replaces) {
                out.result = SaveWrite::Result::Conflict;
                if (exists) out.meta = MetaFrom(current[0]);
                return;
            }
            // The sum leaves out this save, so an overwrite is charged its new size alone. With a
            // limit of 1048576 and 1000000 used by the others, 48576 bytes fit and 48577 do not.
            if (Int(current[0][6]) + static_cast<int64_t>(data.size()) > accountLimit) {
                out.result = SaveWrite::Result::AccountFull;
                return;
            }
            if (!exists)
                tx.Exec(
                    "INSERT INTO saves (account, name, version, data, played, description, saved_ms) VALUES "
                    "($1, "
                    "$2, 1, $3, $4, $5, $6)",
                    {account, name, data, playedSeconds, description, nowMs});
            else
                tx.Exec(
                    "UPDATE saves SET version = version + 1, data = $3, played = $4, description = $5, "
                    "saved_ms "
                    "= $6 WHERE account = $1 AND name = $2",
                    {account, name, data, playedSeconds, description, nowMs});
            // For a new save `stored` is 0, so this gives the 1 that the insert writes; for an
            // update it matches version + 1.
            out.meta = SaveMeta{name,        stored + 1, playedSeconds,
                                description, nowMs,      static_cast<int64_t>(data.size())};
        });
        return out;
    }

    // Version 0 deletes whatever is stored; any other value must equal the stored version. False
    // covers both a missing save and a version that has moved on.
    bool DeleteSave(int64_t account, const std::string& name, int64_t version) override {
        int64_t n = 0;
        db_->Transact([&](SqlTx& tx) {
            n = version == 0 ? tx.Exec("DELETE FROM saves WHERE account = $1 AND name = $2", {account, name})
                             : tx.Exec("DELETE FROM saves WHERE account = $1 AND name = $2 AND version = $3",
                                       {account, name, version});
        });
        return n > 0;
    }

    // Keeps one row per account and board, replaced only by a higher score. With 500 stored,
    // posting 400 returns false, 700 replaces the row and returns true, and 500 returns true but
    // keeps the old recording and time, so the player's place among ties is not lost.
    bool PostScore(const std::string& board, int64_t account, int64_t score, const std::string& recording,
                   const std::string& track, int64_t nowMs) override {
        bool best = false;
        db_->Transact([&](SqlTx& tx) {
            tx.Exec(
                "INSERT INTO scores (board, account, score, recording, track, posted_ms) VALUES ($1, $2, $3, "
                "$4, "
                "$5, $6) ON CONFLICT (board, account) DO UPDATE SET score = excluded.score, recording = "
                "excluded.recording, track = excluded.track, posted_ms = excluded.posted_ms WHERE "
                "excluded.score > scores.score",
                {board, account, score, recording, track, nowMs});
            auto rows =
                tx.Query("SELECT score FROM scores WHERE board = $1 AND account = $2", {board, account});
            best = !rows.empty() && Int(rows[0][0]) == score;
        });
        return best;
    }

    std::vector<ScoreRow> Top(const std::string& board, int limit) override {
        std::vector<ScoreRow> out;
        db_->Transact([&](SqlTx& tx) {
            for (const auto& r :
                 tx.Query(std::string("SELECT ") + kScoreColumns +
                              " FROM scores s JOIN accounts a ON a.id = s.account WHERE s.board = $1 "
                              "ORDER BY s.score DESC, s.posted_ms, s.account LIMIT $2",
                          {board, static_cast<int64_t>(limit)}))
                out.push_back(ScoreFrom(r));
        });
        return out;
    }

    // The rank is counted over the whole board, so fetching one row still gives the true place.
    // Empty when the account has no score there.
    std::optional<ScoreRow> RankOf(const std::string& board, int64_t account) override {
        std::optional<ScoreRow> out;
        db_->Transact([&](SqlTx& tx) {
            auto rows =
                tx.Query(std::string("SELECT ") + kScoreColumns +
                             " FROM scores s JOIN accounts a ON a.id = s.account WHERE s.board = $1 AND "
                             "s.account = $2",
                         {board, account});
            if (!rows.empty()) out = ScoreFrom(rows[0]);
        });
        return out;
    }

    // Returns up to `each` rows on either side of the player, best first, and fewer near the ends
    // of the board. Empty when the player has no score on it.
    std::vector<ScoreRow> Around(const std::string& board, int64_t account, int each) override {
        std::vector<ScoreRow> out;
        db_->Transact([&](SqlTx& tx) {
            auto me = tx.Query("SELECT score, posted_ms FROM scores WHERE board = $1 AND account = $2",
                               {board, account});
            if (me.empty()) return;
            const int64_t score = Int(me[0][0]), posted = Int(me[0][1]);
            // The shared prefix uses $1 for the board, so each condition added to it numbers its
            // own parameters from $2.
            const std::string from = std::string("SELECT ") + kScoreColumns +
                                     " FROM scores s JOIN accounts a ON a.id = s.account WHERE "
                                     "s.board = $1 AND ";
            // Ahead: a higher score, or the same one reached earlier (or by a lower account at once).
            auto above =
                tx.Query(from +
                             "(s.score > $2 OR (s.score = $2 AND (s.posted_ms < $3 OR (s.posted_ms = $3 AND "
                             "s.account < $4)))) ORDER BY s.score, s.posted_ms DESC, s.account DESC LIMIT $5",
                         {board, score, posted, account, static_cast<int64_t>(each)});
            auto below =
                tx.Query(from +
                             "(s.score < $2 OR (s.score = $2 AND (s.posted_ms > $3 OR (s.posted_ms = $3 AND "
                             "s.account > $4)))) ORDER BY s.score DESC, s.posted_ms, s.account LIMIT $5",
                         {board, score, posted, account, static_cast<int64_t>(each)});
            auto mine = tx.Query(from + "s.account = $2", {board, account});
            // The rows ahead were fetched nearest first, so that LIMIT keeps the closest ones, and
            // are turned round here. For a player in fifth place with `each` 2, the query gives
            // fourth then third, and the output runs third, fourth, player, sixth, seventh.
            for (auto it = above.rbegin(); it != above.rend(); ++it) out.push_back(ScoreFrom(*it));
            out.push_back(ScoreFrom(mine[0]));
            for (const auto& r : below) out.push_back(ScoreFrom(r));
        });
        return out;
    }

    std::optional<StoredRecording> Recording(const std::string& board, const std::string& publicId) override {
        std::optional<StoredRecording> out;
        db_->Transact([&](SqlTx& tx) {
            auto rows = tx.Query(
                "SELECT s.score, s.recording, s.track FROM scores s JOIN accounts a ON a.id = "
                "s.account WHERE s.board = $1 AND a.public_id = $2",
                {board, publicId});
            if (!rows.empty()) out = StoredRecording{Int(rows[0][0]), Text(rows[0][1]), Text(rows[0][2])};
        });
        return out;
    }

    // Turns an exception from the engine into false, so a health check gets an answer and not a
    // throw.
    bool Healthy() override {
        try {
            bool ok = false;
            db_->Transact([&](SqlTx& tx) { ok = !tx.Query("SELECT 1", {}).empty(); });
            return ok;
        } catch (const std::exception&) {
            return false;
        }
    }

  private:
    std::unique_ptr<SqlDatabase> db_;
};

}  // namespace

std::unique_ptr<Storage> MakeSqlStorage(std::unique_ptr<SqlDatabase> db) {
    return std::make_unique<SqlStorage>(std::move(db));
}

// Accepts a PostgreSQL URL, "postgres:" followed by other connection text, or an SQLite file with
// or without "sqlite:". The connection count applies to PostgreSQL only.
std::unique_ptr<Storage> OpenStorage(const std::string& spec, int connections) {
    auto starts = [&spec](const char* prefix) { return spec.rfind(prefix, 0) == 0; };
    if (starts("postgresql://") || starts("postgres://"))
        return MakeSqlStorage(OpenPostgres(spec, connections));
    if (starts("postgres:")) return MakeSqlStorage(OpenPostgres(spec.substr(9), connections));
    if (spec.empty()) throw std::runtime_error("no database given (--db FILE or --db postgresql://...)");
    return MakeSqlStorage(OpenSqlite(starts("sqlite:") ? spec.substr(7) : spec));
}

}  // namespace qv::server
