#pragma once
// What the game-services server keeps: accounts (a device id and the hash of its secret), short-
// lived sign-in tokens (hashed), saved games with their metadata and version, and one best score
// per player and board with the recording that proves it. One interface, two engines: SQLite for
// one machine and PostgreSQL for several server processes on one database.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::server {

// The database cannot be reached now (connection lost, restarting): the request may be retried.
struct StorageUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Account {
    int64_t id = 0;
    std::string publicId;        // what other players see beside the display name
    std::string name;            // display name, never a key
    int64_t tokenExpiresMs = 0;  // from AccountForToken: when the token it was found by expires
};

struct SaveMeta {
    std::string name;
    int64_t version = 0;  // 1 for the first write, one more for each
    double playedSeconds = 0;
    std::string description;
    int64_t savedAtMs = 0;
    int64_t size = 0;
};

struct SaveWrite {
    enum class Result { Written, Conflict, AccountFull };
    Result result = Result::Written;
    SaveMeta meta;  // the new version when written, the stored one on a conflict
};

struct ScoreRow {
    int64_t rank = 0;
    std::string publicId;
    std::string name;
    int64_t score = 0;
    int64_t postedAtMs = 0;
};

struct StoredRecording {
    int64_t score = 0;
    std::string recording;
    std::string track;  // JSON: the creature's positions along the run
};

class Storage {
  public:
    virtual ~Storage() = default;

    // The account of a device, made on its first sign-in. Nothing when the device is known and
    // the secret's hash differs. A name given replaces the display name.
    virtual std::optional<Account> SignIn(const std::string& deviceId, const std::string& secretHash,
                                          const std::string& name, int64_t nowMs) = 0;
    virtual void AddToken(const std::string& tokenHash, int64_t account, int64_t expiresMs) = 0;
    virtual std::optional<Account> AccountForToken(const std::string& tokenHash, int64_t nowMs) = 0;

    virtual std::vector<SaveMeta> ListSaves(int64_t account) = 0;
    // The metadata and the data of one of the account's saved games.
    virtual std::optional<std::pair<SaveMeta, std::string>> ReadSave(int64_t account,
                                                                     const std::string& name) = 0;
    // Writes when the stored version is `replaces` (0: there is none yet) and the account's saves
    // then stay within `accountLimit` bytes.
    virtual SaveWrite WriteSave(int64_t account, const std::string& name, int64_t replaces,
                                const std::string& data, double playedSeconds, const std::string& description,
                                int64_t nowMs, int64_t accountLimit) = 0;
    // False when there is no such saved game or its version is not `version` (0: any).
    virtual bool DeleteSave(int64_t account, const std::string& name, int64_t version) = 0;

    // Keeps the player's best on the board; true when `score` is now their best (raised or new).
    virtual bool PostScore(const std::string& board, int64_t account, int64_t score,
                           const std::string& recording, const std::string& track, int64_t nowMs) = 0;
    virtual std::vector<ScoreRow> Top(const std::string& board, int limit) = 0;
    virtual std::optional<ScoreRow> RankOf(const std::string& board, int64_t account) = 0;
    // Up to `each` rows above and below the player, with the player, best first.
    virtual std::vector<ScoreRow> Around(const std::string& board, int64_t account, int each) = 0;
    virtual std::optional<StoredRecording> Recording(const std::string& board,
                                                     const std::string& publicId) = 0;

    // A cheap round trip to the database.
    virtual bool Healthy() = 0;
};

// "sqlite:FILE" or a plain file name: SQLite. "postgresql://..." or "postgres:CONNINFO": PostgreSQL.
// Throws std::runtime_error naming what is wrong.
std::unique_ptr<Storage> OpenStorage(const std::string& spec, int connections);

}  // namespace qv::server
