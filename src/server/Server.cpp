/*
 * Serves the game's online side over HTTP: sign-in, saved games, leaderboards whose scores are
 * proved by replay and, when a web directory is configured, the browser build. The constructor
 * registers the routes, Bind must succeed before Run, and Stop ends the serving. An API request
 * passes the address limit in Api, then on all routes but sign-in Authorize, then its own checks,
 * and last storage or the verifier. Handlers refuse by throwing HttpError, which Api turns into a
 * JSON answer. Requests run on pool threads, so the limiters and the token cache lock themselves
 * and a semaphore bounds the replays.
 */
#include "server/Server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <optional>
#include <regex>
#include <semaphore>
#include <thread>
#include <unordered_map>

#include "platform/core/Reflection.h"
#include "platform/core/Utf8.h"
#include "platform/services/DailyBoard.h"
#include "server/Crypto.h"

namespace qv::server {

namespace {

// Wall-clock time, because these values are stored and sent to clients. The limiter and the
// request timing use the steady clock instead, which does not jump when the system time is set.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// UTC, with the milliseconds taken from the remainder: 1500 gives "1970-01-01T00:00:01.500Z".
// gmtime_r fills a local struct, so threads can format times at once.
std::string IsoTime(int64_t ms) {
    const std::time_t s = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

// Token buckets, one per key; old buckets are forgotten when the table grows large.
class RateLimiter {
  public:
    // `rate` is tokens regained per second and `burst` the most a bucket can hold. With 2 and 10,
    // a key may make 10 requests at once and then 2 a second.
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}
    // Seconds to wait before the next request is allowed; 0 when this one may pass.
    double Take(const std::string& key) {
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        std::lock_guard lock(mutex_);
        // A bucket idle for burst / rate seconds has refilled completely, so dropping it gives the
        // same result as keeping it. With rate 2 and burst 10 that is 5 seconds.
        if (buckets_.size() > 100000)
            std::erase_if(buckets_, [&](const auto& b) { return now - b.second.at > burst_ / rate_; });
        // A new key starts with a full bucket stamped now, so the refill below adds nothing to it;
        // a known key keeps its old bucket.
        auto [it, added] = buckets_.try_emplace(key, Bucket{burst_, now});
        Bucket& b = it->second;
        // Refills on demand from the time passed, so no timer is needed. At rate 2 and burst 10, a
        // bucket with 4 tokens holds 7 after 1.5 s, and stays at 10 however long it rests.
        b.tokens = std::min(burst_, b.tokens + (now - b.at) * rate_);
        b.at = now;
        if (b.tokens >= 1) {
            b.tokens -= 1;
            return 0;
        }
        // A refused request spends nothing; the result is the time until one whole token is there.
        // With 0.25 tokens at rate 2 that is 0.375 s.
        return (1 - b.tokens) / rate_;
    }

  private:
    struct Bucket {
        double tokens, at;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

// The accounts of tokens recently checked, so a player's stream of saves does not ask the database
// about the same token every time. A token is never withdrawn before it expires, so an entry is
// good until then; it is also forgotten after `keepMs`, which bounds how stale a display name it
// holds may be. Sharded, so the request threads seldom meet on one lock.
class TokenCache {
  public:
    explicit TokenCache(int64_t keepMs) : keepMs_(keepMs) {}
    // Returns a copy made under the shard's lock, so the caller holds no reference into a map that
    // another thread may change. An entry whose `until` equals nowMs already counts as expired and
    // is removed on the way.
    std::optional<Account> Find(const std::string& tokenHash, int64_t nowMs) {
        Shard& s = ShardOf(tokenHash);
        std::lock_guard lock(s.mutex);
        const auto it = s.entries.find(tokenHash);
        if (it == s.entries.end()) return std::nullopt;
        if (it->second.until <= nowMs) {
            s.entries.erase(it);
            return std::nullopt;
        }
        return it->second.account;
    }
    void Put(const std::string& tokenHash, const Account& account, int64_t nowMs) {
        // A keep time of 0 or less turns the cache off: nothing is stored, so each Find misses and
        // the caller asks the database.
        if (keepMs_ <= 0) return;
        Shard& s = ShardOf(tokenHash);
        std::lock_guard lock(s.mutex);
        // A full shard first loses its expired entries and, if that frees nothing, all of them.
        // Clearing costs only further database lookups, and it bounds the cache to 16 * 8192 =
        // 131072 entries.
        if (s.entries.size() >= kPerShard) {
            std::erase_if(s.entries, [&](const auto& e) { return e.second.until <= nowMs; });
            if (s.entries.size() >= kPerShard) s.entries.clear();
        }
        // The earlier of the two limits wins. At time 4000 with a token expiring at 10000, a keep
        // time of 3000 gives 7000, and one of 9000 gives 10000, not 13000.
        s.entries[tokenHash] = Entry{account, std::min(account.tokenExpiresMs, nowMs + keepMs_)};
    }

  private:
    static constexpr std::size_t kShards = 16, kPerShard = 8192;
    struct Entry {
        Account account;
        // Wall-clock milliseconds, on the same clock as the nowMs passed to Find and Put.
        int64_t until;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };
    // The same hash gives the same shard for the life of the process, so Find looks where Put
    // stored. The array itself does not change, so choosing a shard needs no lock.
    Shard& ShardOf(const std::string& tokenHash) {
        return shards_[std::hash<std::string>{}(tokenHash) % kShards];
    }
    int64_t keepMs_;
    std::array<Shard, kShards> shards_;
};

// Saved-game names and board ids: short, printable, no path characters.
bool ValidName(const std::string& s, std::size_t max) {
    if (s.empty() || s.size() > max) return false;
    // Read as unsigned because std::isalnum is undefined for the negative values a plain char may
    // hold.
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':' || c == ' ' || c == '(' ||
              c == ')'))
            return false;
    // Spaces are allowed inside but not at the ends: "slot 1" passes, " slot 1" does not. front()
    // and back() need the empty check above.
    return s.front() != ' ' && s.back() != ' ';
}

// The description of a save without its data, shared by the list, read, write and conflict
// answers. "savedAt" is in milliseconds.
Json MetaJson(const SaveMeta& m) {
    return Json{{"name", m.name},
                {"version", m.version},
                {"playedSeconds", m.playedSeconds},
                {"description", m.description},
                {"savedAt", m.savedAtMs},
                {"size", m.size}};
}

// Identifies the player by public id; the internal account id is not part of the answer.
Json ScoreJson(const ScoreRow& r) {
    return Json{{"rank", r.rank},
                {"player", r.publicId},
                {"name", r.name},
                {"score", r.score},
                {"postedAt", r.postedAtMs}};
}

thread_local std::string tlPlayer;  // the signed-in player of the request this thread serves
// Set by the pre-routing handler and read by the logger, both on the thread that serves the
// request.
thread_local std::chrono::steady_clock::time_point tlStarted;

// A refusal with its HTTP status. It is not a std::exception, so Api catches it by its own type
// and the JSON handler in Body lets it pass.
struct HttpError {
    int status;
    std::string message;
};

}  // namespace

// Scans the text once without parsing, so text nested too deeply is refused before the parser sees
// it. "[[1]]" reaches depth 2: it passes with maxDepth 2 and fails with 1. Whether the brackets
// match is left to the parser.
bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside a string do not nest. The character after a backslash is skipped, so an
        // escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

struct Server::Impl {
    // Must stay declared before the limiters and the token cache: members are initialized in
    // declaration order, and those read their settings from it.
    ServerConfig config;
    // Held by reference, so the storage must outlive the server.
    Storage& storage;
    // May be null: the server then runs without proving scores and answers score posts with 503.
    const Verifier* verifier;
    httplib::Server http;
    int port = 0;
    // Stays -1 until the socket options callback stores the socket. The HTTP library owns it, so
    // it is not closed here.
    int listenSocket = -1;
    // One limiter is keyed by public player id, the other by remote address; a signed-in request
    // has to pass both.
    RateLimiter players, addresses;
    TokenCache tokens;
    // One slot for each replay that may run at once. It is a pointer because the number of slots
    // is known only in the constructor's body.
    std::unique_ptr<std::counting_semaphore<>> replays;

    Impl(ServerConfig c, Storage& s, const Verifier* v)
        : config(std::move(c)),
          storage(s),
          verifier(v),
          players(config.playerRate, config.playerBurst),
          addresses(config.addressRate, config.addressBurst),
          tokens(config.tokenCacheMs) {
        int slots = config.maxReplaysAtOnce;
        // 0 or less means one slot per hardware thread. hardware_concurrency may return 0 when it
        // cannot tell, hence at least 1.
        if (slots <= 0) slots = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        replays = std::make_unique<std::counting_semaphore<>>(slots);
    }

    static void Reply(httplib::Response& res, int status, const Json& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }

    // Checks from cheap to costly: size, nesting, then the parse. A successful return is a JSON
    // object, so handlers can look up keys without testing for that again.
    Json Body(const httplib::Request& req) const {
        if (static_cast<int64_t>(req.body.size()) > config.maxRequestBytes)
            throw HttpError{413, "the request is too large"};
        if (!JsonDepthWithin(req.body, config.maxJsonDepth)) throw HttpError{400, "the JSON nests too deep"};
        try {
            Json j = Json::parse(req.body);
            // Thrown inside the try, yet it keeps its own message, because the catch below takes
            // JSON errors alone.
            if (!j.is_object()) throw HttpError{400, "the body must be a JSON object"};
            return j;
        } catch (const Json::exception&) {
            throw HttpError{400, "the body is not valid JSON"};
        }
    }

    // Turns the bearer token into its account and then charges the player's limit. It throws 401
    // or 429, so a handler that gets past this call has a signed-in player.
    Account Authorize(const httplib::Request& req, httplib::Response& res) {
        const std::string header = req.get_header_value("Authorization");
        if (header.rfind("Bearer ", 0) != 0) throw HttpError{401, "sign in first"};
        // 7 is the length of "Bearer ". Cache and database are both asked by the token's digest,
        // not by the token.
        const std::string hash = Sha256Hex(header.substr(7));
        const int64_t now = NowMs();
        auto account = tokens.Find(hash, now);
        if (!account) {
            account = storage.AccountForToken(hash, now);
            if (!account) throw HttpError{401, "the sign-in has expired: sign in again"};
            tokens.Put(hash, *account, now);
        }
        // Set before the limit is checked, so a request refused with 429 is still logged under its
        // player.
        tlPlayer = account->publicId;
        if (double wait = players.Take("p:" + account->publicId); wait > 0) {
            // The header takes whole seconds, rounded up so that the client does not return too
            // early: 0.375 becomes 1.
            res.set_header("Retry-After", std::to_string(static_cast<int>(std::ceil(wait))));
            throw HttpError{429, "too many requests from this player: wait a moment"};
        }
        return *account;
    }

    // Every API handler runs through here: the address's rate limit, errors as JSON.
    httplib::Server::Handler Api(std::function<void(const httplib::Request&, httplib::Response&)> body) {
        // The wrapped handler moves into the returned lambda and so lives as long as the route. It
        // uses `this`, which holds because the HTTP server is a member of the same Impl.
        return [this, body = std::move(body)](const httplib::Request& req, httplib::Response& res) {
            try {
                // Charged before the body or the token is looked at, so failed sign-ins count
                // against the address too.
                if (double wait = addresses.Take("a:" + req.remote_addr); wait > 0) {
                    res.set_header("Retry-After", std::to_string(static_cast<int>(std::ceil(wait))));
                    throw HttpError{429, "too many requests from this address: wait a moment"};
                }
                body(req, res);
            } catch (const HttpError& e) {
                Reply(res, e.status, Json{{"error", e.message}});
            } catch (const StorageUnavailable& e) {
                res.set_header("Retry-After", "1");
                Reply(res, 503, Json{{"error", "the database is unavailable: try again"}});
                if (config.accessLog)
                    config.accessLog(Json{{"event", "storage"}, {"error", e.what()}}.dump());
            } catch (const std::exception& e) {
                // The client gets a fixed sentence, and the exception's own text goes to the
                // access log when there is one.
                Reply(res, 500, Json{{"error", "the server failed"}});
                if (config.accessLog) config.accessLog(Json{{"event", "error"}, {"error", e.what()}}.dump());
            }
        };
    }

    void Routes() {
        // Registered without Api, so it needs no sign-in and spends no rate limit. The status
        // follows the database, which lets a probe read the code alone.
        http.Get("/health", [this](const httplib::Request&, httplib::Response& res) {
            const bool ok = storage.Healthy();
            Reply(res, ok ? 200 : 503, Json{{"ok", ok}, {"database", ok}});
        });

        http.Post(
            "/api/v1/signin", Api([this](const httplib::Request& req, httplib::Response& res) {
                const Json j = Body(req);
                const std::string device = j.value("device", ""), secret = j.value("secret", "");
                // The name is optional: a missing one, or one that is not text, becomes empty
                // instead of failing the sign-in.
                std::string name =
                    j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
                if (device.size() < 16 || device.size() > 128 || secret.size() < 32 || secret.size() > 256)
                    throw HttpError{
                        400, "sign-in needs a device id (16 to 128 characters) and a secret (32 to 256)"};
                // Shown on the boards, never a key: whole characters only (a name cut inside one,
                // or holding a broken sequence, would make every board that shows it unreadable),
                // no control characters, at most 32 characters in 128 bytes.
                name = CutUtf8(CleanUtf8(name, 32), 128);
                const int64_t now = NowMs();
                // Storage receives the digest of the secret. An empty result means that the secret
                // does not match this device.
                auto account = storage.SignIn(device, Sha256Hex(secret), name, now);
                if (!account) throw HttpError{401, "this device's secret does not match"};
                tlPlayer = account->publicId;
                // 32 random bytes make 64 hexadecimal characters. Storage gets only the digest, so
                // this answer is the one place where the token itself goes out.
                const std::string token = RandomHex(32);
                const int64_t expires = now + config.tokenLifetimeMs;
                storage.AddToken(Sha256Hex(token), account->id, expires);
                // Must be set before Put, which limits the cache entry's life by this value.
                account->tokenExpiresMs = expires;
                tokens.Put(Sha256Hex(token), *account, now);
                Reply(res, 200,
                      Json{{"token", token},
                           {"expiresAt", expires},
                           {"player", {{"id", account->publicId}, {"name", account->name}}}});
            }));

        http.Get("/api/v1/saves", Api([this](const httplib::Request& req, httplib::Response& res) {
                     const Account a = Authorize(req, res);
                     // Made an array at once, so that a player without saves gets [] and not null.
                     Json list = Json::array();
                     for (const auto& m : storage.ListSaves(a.id)) list.push_back(MetaJson(m));
                     Reply(res, 200, Json{{"saves", list}});
                 }));

        http.Get(R"(/api/v1/saves/([^/]+))", Api([this](const httplib::Request& req, httplib::Response& res) {
                     // The account comes from the token, and the save routes pass its id to
                     // storage, so the name in the path selects among this player's saves alone.
                     const Account a = Authorize(req, res);
                     const std::string name = req.matches[1];
                     if (!ValidName(name, 64)) throw HttpError{400, "not a saved-game name"};
                     auto save = storage.ReadSave(a.id, name);
                     if (!save) throw HttpError{404, "no such saved game"};
                     Json j = MetaJson(save->first);
                     j["data"] = save->second;
                     Reply(res, 200, j);
                 }));

        http.Put(R"(/api/v1/saves/([^/]+))", Api([this](const httplib::Request& req, httplib::Response& res) {
                     const Account a = Authorize(req, res);
                     const std::string name = req.matches[1];
                     if (!ValidName(name, 64)) throw HttpError{400, "not a saved-game name"};
                     // "replaces" names the version the client's copy was based on. Storage
                     // compares it while writing, so two devices that started from the same
                     // version cannot silently overwrite each other.
                     const Json j = Body(req);
                     if (!j.contains("data") || !j["data"].is_string() || !j.contains("replaces") ||
                         !j["replaces"].is_number_integer())
                         throw HttpError{400,
                                         "a write needs \"data\" (text) and \"replaces\" (the version it "
                                         "replaces, 0 for none)"};
                     // A reference into j, which avoids copying a large save; it is valid because
                     // j lives to the end of the handler.
                     const std::string& data = j["data"].get_ref<const std::string&>();
                     // Measures the decoded text of the save, whereas Body measured the whole
                     // request with its JSON escapes.
                     if (static_cast<int64_t>(data.size()) > config.maxSaveBytes)
                         throw HttpError{413, "the saved game is larger than " +
                                                  std::to_string(config.maxSaveBytes) + " bytes"};
                     // Optional: a missing value, or one that is not a number, counts as 0. The
                     // description below is treated alike and becomes empty.
                     const double played = j.contains("playedSeconds") && j["playedSeconds"].is_number()
                                               ? j["playedSeconds"].get<double>()
                                               : 0.0;
                     std::string description = j.contains("description") && j["description"].is_string()
                                                   ? j["description"].get<std::string>()
                                                   : "";
                     if (description.size() > 200)
                         throw HttpError{400, "the description is longer than 200 bytes"};
                     if (!std::isfinite(played) || played < 0)
                         throw HttpError{400, "\"playedSeconds\" must be 0 or more"};
                     const SaveWrite w =
                         storage.WriteSave(a.id, name, j["replaces"].get<int64_t>(), data, played,
                                           description, NowMs(), config.maxAccountBytes);
                     // Answered directly, not by HttpError, because the body also carries the
                     // version now stored, which the client needs to settle the conflict. Version
                     // 0 means that there is no such save, sent as null.
                     if (w.result == SaveWrite::Result::Conflict) {
                         Json body{{"error", "the saved game was changed elsewhere"}};
                         body["current"] = w.meta.version ? MetaJson(w.meta) : Json(nullptr);
                         Reply(res, 409, body);
                         return;
                     }
                     if (w.result == SaveWrite::Result::AccountFull)
                         throw HttpError{413, "this player's saved games would pass " +
                                                  std::to_string(config.maxAccountBytes) + " bytes"};
                     Reply(res, 200, MetaJson(w.meta));
                 }));

        http.Delete(R"(/api/v1/saves/([^/]+))",
                    Api([this](const httplib::Request& req, httplib::Response& res) {
                        const Account a = Authorize(req, res);
                        const std::string name = req.matches[1];
                        if (!ValidName(name, 64)) throw HttpError{400, "not a saved-game name"};
                        // Remains 0 when the request names no version, and storage receives it as
                        // such.
                        int64_t version = 0;
                        if (req.has_param("version")) {
                            try {
                                // std::stoll throws both for text that is no number and for a
                                // number out of range; either becomes a 400.
                                version = std::stoll(req.get_param_value("version"));
                            } catch (const std::exception&) {
                                throw HttpError{400, "\"version\" must be a number"};
                            }
                        }
                        if (!storage.DeleteSave(a.id, name, version))
                            throw HttpError{404, "no such saved game (or version)"};
                        Reply(res, 200, Json{{"deleted", name}});
                    }));

        http.Post(
            R"(/api/v1/boards/([^/]+)/scores)",
            Api([this](const httplib::Request& req, httplib::Response& res) {
                const Account a = Authorize(req, res);
                const std::string board = req.matches[1];
                if (!ValidName(board, 64)) throw HttpError{400, "not a leaderboard id"};
                const Json j = Body(req);
                if (!j.contains("score") || !j["score"].is_number_integer() || !j.contains("recording") ||
                    !j["recording"].is_string())
                    throw HttpError{
                        400,
                        "a score needs \"score\" (whole metres) and \"recording\" (the run's recording)"};
                // Checked before the board is read or a replay slot is taken.
                if (!verifier) throw HttpError{503, "this server proves no scores"};
                // A day's board takes only that day's daily run, each player's first posted.
                const std::string day = daily::DateOfBoard(board);
                if (!day.empty() && storage.RankOf(board, a.id))
                    throw HttpError{409, "the daily run of " + day + " is already posted: one attempt a day"};
                // The game posts its best distance whenever the board is opened: a claim the board
                // already holds for this player changes nothing, so it is answered without a replay
                // (the sitting's own recording would not reach a best set in an earlier one).
                if (day.empty())
                    if (auto held = storage.RankOf(board, a.id);
                        held && held->score >= j["score"].get<int64_t>()) {
                        // The answer repeats the score already held: with 500 on the board, a
                        // claim of 480 returns 500 and "best" false.
                        Reply(res, 200,
                              Json{{"score", held->score}, {"best", false}, {"rank", ScoreJson(*held)}});
                        return;
                    }
                // Taken only once nothing more can be refused before the replay, which releases it.
                if (!replays->try_acquire_for(std::chrono::seconds(5)))
                    throw HttpError{503, "every replay worker is busy: try again"};
                ReplayOutcome o;
                // The slot is given back by hand on both ways out. Without the catch, an exception
                // from the verifier would lose one slot for the rest of the process.
                try {
                    o = day.empty()
                            ? verifier->Verify(j["recording"].get<std::string>(), j["score"].get<int64_t>())
                            : verifier->VerifyDaily(j["recording"].get<std::string>(),
                                                    j["score"].get<int64_t>(), day);
                } catch (...) {
                    replays->release();
                    throw;
                }
                replays->release();
                // The recording did not prove the claim. Nothing is stored, and the verifier's
                // reason goes to the client.
                if (!o.ok) {
                    Reply(res, 422, Json{{"error", "score refused: " + o.reason}});
                    return;
                }
                // The score kept is the distance the replay reached, in whole metres, and not the
                // number the client sent: 512.9 becomes 512.
                const int64_t score = static_cast<int64_t>(std::floor(o.distance));
                const bool best = storage.PostScore(board, a.id, score, j["recording"].get<std::string>(),
                                                    o.track.dump(), NowMs());
                // Read after the post, so the rank reflects the score just stored.
                auto rank = storage.RankOf(board, a.id);
                Reply(
                    res, 200,
                    Json{
                        {"score", score}, {"best", best}, {"rank", rank ? ScoreJson(*rank) : Json(nullptr)}});
            }));

        http.Get(R"(/api/v1/boards/([^/]+))",
                 Api([this](const httplib::Request& req, httplib::Response& res) {
                     const Account a = Authorize(req, res);
                     const std::string board = req.matches[1];
                     if (!ValidName(board, 64)) throw HttpError{400, "not a leaderboard id"};
                     // Reads an optional count from the query and clamps it. For "top", a missing
                     // value gives 10, 500 gives 100 and -3 gives 0; text that is no number is
                     // refused.
                     auto number = [&](const char* key, int fallback, int max) {
                         if (!req.has_param(key)) return fallback;
                         try {
                             return std::clamp(std::stoi(req.get_param_value(key)), 0, max);
                         } catch (const std::exception&) {
                             throw HttpError{400, std::string("\"") + key + "\" must be a number"};
                         }
                     };
                     Json top = Json::array(), around = Json::array();
                     for (const auto& r : storage.Top(board, number("top", 10, 100)))
                         top.push_back(ScoreJson(r));
                     for (const auto& r : storage.Around(board, a.id, number("around", 2, 10)))
                         around.push_back(ScoreJson(r));
                     // Null in the answer when this player has no score on the board.
                     auto me = storage.RankOf(board, a.id);
                     Reply(res, 200,
                           Json{{"board", board},
                                {"top", top},
                                {"me", me ? ScoreJson(*me) : Json(nullptr)},
                                {"around", around}});
                 }));

        http.Get(
            R"(/api/v1/boards/([^/]+)/recordings/([0-9a-f]+))",
            Api([this](const httplib::Request& req, httplib::Response& res) {
                // The account is not used: a signed-in player may fetch another's recording. The
                // call still demands a valid token and charges the player's limit.
                Authorize(req, res);
                const std::string board = req.matches[1];
                if (!ValidName(board, 64)) throw HttpError{400, "not a leaderboard id"};
                auto rec = storage.Recording(board, req.matches[2]);
                if (!rec) throw HttpError{404, "no recording of that player on this board"};
                Json track = Json::array();
                // A stored track that does not parse leaves the empty array in place, so the score
                // and the recording still go out.
                try {
                    track = Json::parse(rec->track);
                } catch (const Json::exception&) {
                }
                Reply(res, 200, Json{{"score", rec->score}, {"recording", rec->recording}, {"track", track}});
            }));

        // Without a web directory the server answers the API and the health check alone.
        if (!config.webDir.empty()) {
            http.set_mount_point("/", config.webDir.string());
            // The page learns that its own origin is its game services: the browser build then
            // signs in, saves and posts here.
            http.set_file_request_handler([](const httplib::Request& req, httplib::Response& res) {
                if (req.path != "/" && req.path != "/index.html") return;
                const std::string off = "/*QV_SERVICES*/false/*QV_SERVICES_END*/";
                // Only the copy being sent changes, not the file on disk. A page without the
                // marker goes out as it is.
                if (const auto at = res.body.find(off); at != std::string::npos)
                    res.body.replace(at, off.size(), "/*QV_SERVICES*/true/*QV_SERVICES_END*/");
                res.set_header("Cache-Control", "no-cache");
            });
        }

        http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            tlStarted = std::chrono::steady_clock::now();
            // Pool threads serve many requests, so without this a request that is not signed in
            // would be logged under the previous player.
            tlPlayer.clear();
            // Unhandled tells the library to go on with normal routing.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // Lets the library refuse a body above the same limit that Body checks.
        http.set_payload_max_length(static_cast<size_t>(config.maxRequestBytes));
        http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            if (!config.accessLog) return;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tlStarted)
                    .count();
            // One JSON object per request. The time is rounded to two decimals: 12.3456 ms is
            // logged as 12.35.
            config.accessLog(Json{{"t", IsoTime(NowMs())},
                                  {"ms", std::round(ms * 100) / 100},
                                  {"method", req.method},
                                  {"path", req.path},
                                  {"status", res.status},
                                  {"addr", req.remote_addr},
                                  {"player", tlPlayer},
                                  {"bytes", req.body.size()}}
                                 .dump());
        });
        const int threads = config.threads;
        // The library takes ownership of the pool returned here. The lambda holds its own copy of
        // the thread count.
        http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        http.set_keep_alive_max_count(1000);
        // Small answers go out at once, not after the peer's delayed acknowledgement.
        http.set_tcp_nodelay(true);
        // 10 seconds and 0 microseconds. With the write timeout it bounds how long a stalled
        // connection can occupy a pool thread.
        http.set_read_timeout(10, 0);
        http.set_write_timeout(10, 0);
        // The listening socket is kept, so its queue of connections can be made longer after the bind.
        http.set_socket_options([this](int sock) {
            int yes = 1;
            // Lets a restarted server bind its port again while connections of the previous
            // process are still in TIME_WAIT.
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenSocket = sock;
        });
    }
    // The HTTP library listens with room for 5 connections not yet accepted: players connecting at
    // once overflow it, and their connections wait a second or are cut. The system's maximum instead.
    void ListenLonger() {
        // Calling listen again on a listening socket replaces its queue length. This has to come
        // after the bind, and the test skips it when no socket was stored.
        if (listenSocket >= 0) ::listen(listenSocket, SOMAXCONN);
    }
};

Server::Server(ServerConfig config, Storage& storage, const Verifier* verifier)
    : impl_(std::make_unique<Impl>(std::move(config), storage, verifier)) {
    // Routes are in place before Bind can open the port, so the first connection already finds its
    // handler.
    impl_->Routes();
}

// Defined here because destroying the unique_ptr needs the complete Impl, which only this file
// has.
Server::~Server() = default;

// Returns false when the address cannot be bound and, if `error` is not null, stores a message
// there.
bool Server::Bind(std::string* error) {
    // Port 0 lets the system pick a free port; the number it chose is kept so that port() can
    // report it.
    if (impl_->config.port == 0) {
        impl_->port = impl_->http.bind_to_any_port(impl_->config.host);
        if (impl_->port <= 0) {
            if (error) *error = "cannot listen on " + impl_->config.host;
            return false;
        }
        impl_->ListenLonger();
        return true;
    }
    if (!impl_->http.bind_to_port(impl_->config.host, impl_->config.port)) {
        if (error)
            *error = "cannot listen on " + impl_->config.host + ":" + std::to_string(impl_->config.port);
        return false;
    }
    impl_->port = impl_->config.port;
    impl_->ListenLonger();
    return true;
}

int Server::port() const { return impl_->port; }
// Blocks the calling thread until the server stops, so Stop has to come from another thread.
void Server::Run() { impl_->http.listen_after_bind(); }
void Server::Stop() { impl_->http.stop(); }

}  // namespace qv::server
