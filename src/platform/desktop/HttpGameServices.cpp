/*
 * Turns the game's calls for saved games, leaderboards and ghost tracks into HTTP requests, and
 * keeps on disk what could not be sent. A call made on the main thread queues a job; one worker
 * thread, or in the browser a coroutine driver, runs the jobs in order. Each job posts its answer
 * to a second queue, which Pump empties on the main thread at the input phase, so callbacks and
 * screens stay there. State used by both threads is guarded by mutex_, which is released while a
 * request waits. Saves and scores without a final answer go to the outbox, whose contents are
 * retried with growing waits.
 */
#include "platform/desktop/HttpGameServices.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/desktop/CarefulFile.h"
#include "platform/desktop/ServiceScreens.h"
#include "platform/services/Clock.h"
#include "platform/services/DailyBoard.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/Button.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <map>
#else
#include <httplib.h>
#endif

namespace qv {

namespace {

constexpr const char* kDeviceFile = "services-device.json";
constexpr const char* kOutboxFile = "services-outbox.json";

thread_local bool tlOnWorker = false;  // this thread is a services worker

// Returns two hex digits for each random byte, so 16 bytes give 32 characters. An empty result
// means the system gave no randomness; LoadOrMakeDevice checks for that before it uses the text.
std::string RandomText(std::size_t bytes) {
    std::string raw(bytes, '\0');
#ifdef __EMSCRIPTEN__
    // The browser build's C library has no getrandom; getentropy draws on the page's crypto
    // source, at most 256 bytes a call.
    for (std::size_t at = 0; at < bytes; at += 256)
        if (getentropy(raw.data() + at, std::min<std::size_t>(256, bytes - at)) != 0) return "";
#else
    // getrandom may hand over fewer bytes than asked for, so the loop goes on from where the last
    // call stopped.
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
        if (n <= 0) return "";
        got += static_cast<std::size_t>(n);
    }
#endif
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A missing file and one that does not parse both give nullopt. Whatever does parse may still be
// any JSON type, so callers test is_object() before they look up keys.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return Json::parse(ss.str());
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// "/api/v1/saves/Name" with the name's unsafe characters escaped.
std::string Escape(const std::string& name) {
    // Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: "a b/c" gives
    // "a%20b%2Fc". The bytes are unsigned because isalnum is undefined for negative values and
    // %02X would print a sign-extended one with too many digits.
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// A saved game's handle: the version it was opened at ("v0": none on the server yet).
std::string VersionId(int64_t version) {
    std::string id = "v";
    id += std::to_string(version);
    return id;
}

// Reverses VersionId: "v12" gives 12. An id of another form, such as the "unsent" that
// OpenSavedGame hands out, or a number out of range gives -1.
int64_t VersionOf(const SavedGame& game) {
    if (game.id.size() > 1 && game.id[0] == 'v') {
        try {
            return std::stoll(game.id.substr(1));
        } catch (const std::exception&) {
        }
    }
    return -1;
}

// Takes the server's description of a save; a field that is absent falls back to its default, so
// an answer without a version yields the handle "v0".
SavedGame GameFrom(const Json& meta, const std::string& player) {
    SavedGame g;
    g.name = meta.value("name", "");
    g.description = meta.value("description", "");
    g.playedSeconds = meta.value("playedSeconds", 0.0);
    g.player = player;
    g.id = VersionId(meta.value("version", int64_t{0}));
    return g;
}

#ifdef __EMSCRIPTEN__
// The page's fetch, same origin (the server serves the page): the answer's status and text come
// back through qv_http_answer. Status 0: no answer (offline, refused, or a minute without one).
EM_JS(void, qv_http_send, (int id, const char* method, const char* url, const char* token, const char* body),
      {
          const init =
              {method : UTF8ToString(method), headers : {}, cache : "no-store", credentials : "same-origin"};
          const bearer = UTF8ToString(token);
          if (bearer) init.headers["Authorization"] = "Bearer " + bearer;
          if (body) {
              init.headers["Content-Type"] = "application/json";
              init.body = UTF8ToString(body);
          }
          let timer = 0;
          if (typeof AbortController != "undefined") {
              // After 60000 ms the abort makes the fetch fail, which ends in the catch below and
              // so in an answer with status 0, the same as being offline.
              const stop = new AbortController();
              init.signal = stop.signal;
              timer = setTimeout(
                  function() { stop.abort(); }, 60000);
          }
          const answer = function(status, text) {
              clearTimeout(timer);
              // lengthBytesUTF8 does not count the terminating zero that stringToUTF8 writes,
              // hence one byte more.
              const size = lengthBytesUTF8(text) + 1;
              const at = _malloc(size);
              stringToUTF8(text, at, size);
              try {
                  // The text is freed as soon as this call returns, so qv_http_answer has to parse
                  // it before it resumes the flow and must not keep the pointer.
                  _qv_http_answer(id, status, at);
              } finally {
                  _free(at);
              }
          };
          fetch(UTF8ToString(url), init)
              .then(function(r) { return r.text().then(function(text) { answer(r.status, text); }); })
              .catch(function() { answer(0, ""); });
      });

// A request sent by the page and waited for by its flow.
struct FetchAwait {
    // The request lives in the frame of the Send coroutine. That frame stays suspended until the
    // answer comes, which keeps the raw pointer in Pending() and these strings valid meanwhile.
    std::string method, url, token, body;
    bool hasBody = false;
    std::shared_ptr<bool> alive;
    HttpGameServices::Response result;
    std::coroutine_handle<> waiting;

    static std::map<int, FetchAwait*>& Pending() {
        static std::map<int, FetchAwait*> pending;
        return pending;
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        static int lastId = 0;
        waiting = h;
        const int id = ++lastId;
        // Registered before the request goes out, because the answer finds its flow by this id
        // alone.
        Pending()[id] = this;
        qv_http_send(id, method.c_str(), url.c_str(), token.c_str(), hasBody ? body.c_str() : nullptr);
    }
    HttpGameServices::Response await_resume() { return std::move(result); }
};
#endif

// The save folder's files, kept: in a browser the folder lives in memory and the page copies it
// to its lasting storage.
void Persisted() {
#ifdef __EMSCRIPTEN__
    EM_ASM(if (Module.persistSaves) Module.persistSaves(););
#endif
}

}  // namespace

HttpGameServices::HttpGameServices(Engine& engine, std::string server, std::filesystem::path saveDir,
                                   std::string playerName, LogFn log)
    : engine_(engine),
      saveDir_(std::move(saveDir)),
      playerName_(std::move(playerName)),
      log_(std::move(log)) {
    // http://HOST[:PORT][/PREFIX]
    base_ = server;
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
    // Splits the address for the desktop client, while base_ keeps it whole for the page's fetch.
    // HOST:8080/game/ has its slash at 9, so prefix_ becomes "/game" once the trailing slash is
    // gone, the rest is cut to HOST:8080, host_ is HOST and port_ is 8080. With no slash,
    // substr(0, npos) keeps the whole text; with no colon, port_ is left as it was.
    std::string rest = server;
    if (rest.rfind("http://", 0) == 0) rest = rest.substr(7);
    if (rest.rfind("https://", 0) == 0) rest = rest.substr(8);
    const auto slash = rest.find('/');
    prefix_ = slash == std::string::npos ? "" : rest.substr(slash);
    while (!prefix_.empty() && prefix_.back() == '/') prefix_.pop_back();
    rest = rest.substr(0, slash);
    const auto colon = rest.rfind(':');
    host_ = rest.substr(0, colon);
    if (colon != std::string::npos) {
        try {
            port_ = std::stoi(rest.substr(colon + 1));
        } catch (const std::exception&) {
            // Port 0 makes SendNow return without connecting, so an unreadable port acts like a
            // server that does not answer.
            port_ = 0;
        }
    }
    engine_.AddPhaseHook(Phase::Input, [this] { Pump(); });
    // Must come before the worker thread starts: LoadOutbox writes outbox_ without taking mutex_.
    LoadOutbox();
#ifndef __EMSCRIPTEN__
    worker_ = std::thread([this] { Work(); });
#endif
}

HttpGameServices::~HttpGameServices() {
    {
        // The flag is set under the mutex so the worker cannot test it, find it false and then go
        // to sleep after the notification has already passed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for the job in hand, including a request it is blocked in. Work tests stopping_ before
    // it takes another job, so jobs still queued are not run. In the browser no thread was started
    // and there is nothing to join.
    if (worker_.joinable()) worker_.join();
#ifdef __EMSCRIPTEN__
    *alive_ = false;  // answers still on their way are dropped
#endif
}

std::string HttpGameServices::PlayerName() const {
    std::lock_guard lock(mutex_);
    return playerName_;
}

void HttpGameServices::SetPlayerName(const std::string& name) {
    std::lock_guard lock(mutex_);
    // An unchanged name keeps the token, which spares a needless sign-in.
    if (name == playerName_) return;
    playerName_ = name;
    // The server takes the name at sign-in: the next call signs in again with it.
    token_.clear();
}

std::size_t HttpGameServices::Unsent() const {
    std::lock_guard lock(mutex_);
    // The kept save counts as one and each kept score as one, so a save and two scores give 3. The
    // contains() test comes first because indexing a const Json by a missing key is undefined.
    return (outbox_.contains("save") ? 1 : 0) + (outbox_.contains("scores") ? outbox_["scores"].size() : 0);
}

void HttpGameServices::SetRetryWaits(double first, double most) {
    std::lock_guard lock(mutex_);
    // Both waits are in seconds. The current wait starts over and nextTry_ is set to now, so
    // waking the worker makes it send whatever is kept at once.
    firstWait_ = wait_ = first;
    mostWait_ = most;
    nextTry_ = std::chrono::steady_clock::now();
    wake_.notify_all();
}

// ---- threads ------------------------------------------------------------------------------------

// The game's log is the main thread's: a line from the worker goes there with the next answers.
void HttpGameServices::Note(const std::string& line) {
    if (!log_) return;
    if (!tlOnWorker) {
        log_(line);
        return;
    }
    // OnMain locks mutex_, so code that already holds it, such as StoreOutbox, adds its line to
    // answers_ itself instead of calling Note.
    OnMain([this, line] { log_(line); });
}

void HttpGameServices::OnWorker(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
#ifdef __EMSCRIPTEN__
    // With a driver already running, its loop reaches the new job in turn. Otherwise one starts
    // here and runs the job up to its first request before OnWorker returns.
    if (!driving_) DriveJobs();
#endif
}

// One job to its end: on the services thread every answer is waited for, so the flow never stops
// half-way. (`job` outlives its flow, which may keep what the job holds.)
void HttpGameServices::RunJob(const Job& job) {
    // An exception ends just this job: it is logged, and the worker loop goes on with the next
    // one.
    try {
        Flow<FlowDone> flow = job();
        // Flows start when called and on this thread do not suspend, so the flow has already ended
        // here. await_resume then only fetches the result or rethrows what the job threw; on an
        // unfinished flow it would read a value that is not there.
        flow.await_resume();
    } catch (const std::exception& e) {
        Note(std::string("game services: ") + e.what());
    }
}

#ifdef __EMSCRIPTEN__
Detached HttpGameServices::DriveJobs() {
    // Set before the first job starts, so that a job queued while another waits for its answer
    // does not start a second driver. Jobs thus run one after the other, as on the desktop's
    // worker.
    driving_ = true;
    for (;;) {
        // Kept in this frame across the co_await: the job's coroutine reads its captures through
        // the callable, which must therefore outlive the flow.
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A copy of its own, since the services object may be destroyed during the wait; after the
        // job the flag can then be read without touching a member.
        std::shared_ptr<bool> alive = alive_;
        try {
            co_await job();
        } catch (const std::exception& e) {
            Note(std::string("game services: ") + e.what());
        }
        if (!*alive) co_return;
    }
    driving_ = false;
}
#endif

void HttpGameServices::OnMain(std::function<void()> answer) {
    // Also used from the main thread itself: a refusal known at once still waits for the next
    // Pump, so a callback is not entered from inside the call that asked for it.
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
}

// At each frame's input phase: the answers that came in since the last one.
void HttpGameServices::Pump() {
    // The answers are swapped out under the lock and run without it, because they may call OnMain
    // or OnWorker, which lock mutex_. An answer queued by one of them goes into the emptied
    // answers_ and waits for the next frame.
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(answers_);
    }
    for (auto& answer : due) answer();
#ifdef __EMSCRIPTEN__
    // What was kept goes out again when its wait is over, as the services thread sends it.
    bool flush = false;
    {
        std::lock_guard lock(mutex_);
        flush = !flushQueued_ && OutboxWaiting() && std::chrono::steady_clock::now() >= nextTry_;
    }
    if (flush) {
        // Stays set until the flush has ended; without it, each frame during a slow request would
        // queue one more flush.
        flushQueued_ = true;
        OnWorker([this]() -> Flow<FlowDone> {
            co_await FlushOutbox();
            flushQueued_ = false;
            co_return FlowDone{};
        });
    }
#endif
}

// Reads outbox_ without locking, so the caller must hold mutex_, as Work and Pump do.
bool HttpGameServices::OutboxWaiting() const {
    return outbox_.contains("save") || (outbox_.contains("scores") && !outbox_["scores"].empty());
}

void HttpGameServices::Work() {
    tlOnWorker = true;
    // Held for every test in the loop and while entering a wait, but released around each job,
    // since the jobs lock mutex_ themselves and may block for a long time.
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Queued calls go before a retry of the outbox, and stopping_ is tested again between any
        // two jobs.
        if (!jobs_.empty()) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            RunJob(job);
            lock.lock();
            continue;
        }
        const bool waiting = OutboxWaiting();
        if (waiting && std::chrono::steady_clock::now() >= nextTry_) {
            lock.unlock();
            RunJob([this] { return FlushOutbox(); });
            lock.lock();
            continue;
        }
        // With something kept, the sleep ends at nextTry_ at the latest; with an empty outbox only
        // a notification is awaited. A wake-up without cause does no harm, as the loop tests
        // everything again.
        if (waiting)
            wake_.wait_until(lock, nextTry_);
        else
            wake_.wait(lock);
    }
}

// ---- requests (worker) --------------------------------------------------------------------------

Flow<HttpGameServices::Response> HttpGameServices::Send(std::string method, std::string path,
                                                        const Json* body) {
#ifdef __EMSCRIPTEN__
    // method and path are taken by value so that they live in this frame across the wait. The body
    // is written out as text before the flow suspends.
    FetchAwait request;
    request.method = method;
    request.url = base_ + path;
    request.hasBody = body != nullptr;
    if (body) request.body = body->dump();
    request.alive = alive_;
    {
        std::lock_guard lock(mutex_);
        request.token = token_;
    }
    co_return co_await request;
#else
    // SendNow blocks until it has a result, so on the desktop this flow has ended by the time the
    // caller gets it.
    co_return SendNow(method, path, body);
#endif
}

// Blocks the calling thread for one request. PUT and POST dereference body, so only GET and DELETE
// may pass null; a method other than the three named is sent as POST.
HttpGameServices::Response HttpGameServices::SendNow(const std::string& method, const std::string& path,
                                                     const Json* body) {
    Response out;
#ifndef __EMSCRIPTEN__
    if (host_.empty() || port_ <= 0) return out;
    httplib::Client http(host_, port_);
    // Three seconds to connect, so an unreachable server is noticed long before the read timeout,
    // which has to leave time for slow answers.
    http.set_connection_timeout(3, 0);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(60, 0);  // a score waits for its replay
    httplib::Headers headers;
    std::string token;
    {
        // The lock covers only the copy of the token; held during the request, it would stall the
        // main thread in Pump.
        std::lock_guard lock(mutex_);
        token = token_;
    }
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    const std::string url = prefix_ + path;
    httplib::Result r = method == "GET"      ? http.Get(url.c_str(), headers)
                        : method == "DELETE" ? http.Delete(url.c_str(), headers)
                        : method == "PUT" ? http.Put(url.c_str(), headers, body->dump(), "application/json")
                                          : http.Post(url.c_str(), headers, body->dump(), "application/json");
    // No connection or a timeout: the untouched Response goes back, which callers read as "no
    // answer" from its zero status.
    if (!r) return out;
    out.status = r->status;
    try {
        out.body = Json::parse(r->body);
    } catch (const Json::exception&) {
        // An answer that is not JSON keeps its status but gets an empty object, so callers can use
        // value() with defaults, which would throw on a body that is no object.
        out.body = Json::object();
    }
#else
    (void)method;
    (void)path;
    (void)body;
#endif
    return out;
}

Flow<bool> HttpGameServices::SignIn() {
    std::string device, secret;
    {
        std::lock_guard lock(mutex_);
        device = device_;
        secret = secret_;
        // The old token is dropped first, so the sign-in request carries no Authorization header.
        // If the sign-in fails, token_ stays empty and the next Call tries to sign in again.
        token_.clear();
    }
    const Json body{{"device", device}, {"secret", secret}, {"name", PlayerName()}};
    Response r = co_await Send("POST", "/api/v1/signin", &body);
    if (r.status != 200 || !r.body.contains("token") || !r.body["token"].is_string()) {
        Note("game services: sign-in at " + host_ + ":" + std::to_string(port_) + " failed" +
             (r.status ? " (" + std::to_string(r.status) + " " + r.body.value("error", "") + ")"
                       : " (no answer)"));
        co_return false;
    }
    {
        std::lock_guard lock(mutex_);
        token_ = r.body["token"];
        // Stays empty if the answer names no player; FetchGhostTrack then finds no ghost of the
        // player's own.
        playerId_ = r.body.contains("player") && r.body["player"].is_object()
                        ? r.body["player"].value("id", "")
                        : std::string();
    }
    co_return true;
}

// A call signed in: a sign-in that expired is made again once.
Flow<HttpGameServices::Response> HttpGameServices::Call(std::string method, std::string path,
                                                        const Json* body) {
    // body is used a second time when the request is repeated, so it must outlive this flow;
    // callers keep it in their own frame while they await.
    bool signedIn;
    {
        std::lock_guard lock(mutex_);
        signedIn = !token_.empty();
    }
    // A sign-in that failed returns a Response with nothing in it, so to PushSave and PushScore it
    // looks like no answer and the item is kept for later.
    if (!signedIn && !co_await SignIn()) co_return Response{};
    Response r = co_await Send(method, path, body);
    // Only one repeat: a second 401 is returned as it is, which keeps a server that rejects fresh
    // tokens from causing an endless loop.
    if (r.status == 401 && co_await SignIn()) r = co_await Send(method, path, body);
    co_return r;
}

Flow<HttpGameServices::Sent> HttpGameServices::PushSave(Json save, SavedGame* result, std::string* why) {
    // The version this save believes it replaces; a conflict corrects it for the next attempt. Say
    // a save with 100 s of play replaces version 3 but the server is at 5. If that copy has 80 s,
    // replaces becomes 5 and the save is sent again; if it has 120 s, the server's copy is kept
    // and handed back.
    int64_t replaces = save.value("replaces", int64_t{0});
    const double played = save.value("playedSeconds", 0.0);
    const std::string name = save.value("name", "");
    // Another device may save between two attempts, so the number is limited; after four conflicts
    // the save counts as Later and goes to the outbox.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const Json body{{"replaces", replaces},
                        {"data", save.value("data", "")},
                        {"playedSeconds", played},
                        {"description", save.value("description", "")}};
        Response r = co_await Call("PUT", "/api/v1/saves/" + Escape(name), &body);
        if (r.status == 200) {
            // PlayerName() locks mutex_ itself, so the name is fetched before the lock below is
            // taken.
            const std::string player = PlayerName();
            std::lock_guard lock(mutex_);
            knownVersion_ = r.body.value("version", int64_t{0});
            if (result) *result = GameFrom(r.body, player);
            co_return Sent::Done;
        }
        if (r.status == 409) {
            // Changed elsewhere (another computer, the browser): the copy with more play wins, as
            // the folder layer's copies do.
            const Json current = r.body.value("current", Json());
            // A conflict that comes without a current copy leaves no version to replace, so the
            // save is tried again as a first one.
            if (!current.is_object()) {
                replaces = 0;
                continue;
            }
            // Strictly more: with equal play time this save goes on and replaces the server's
            // copy.
            if (current.value("playedSeconds", 0.0) > played) {
                Note("game services: the server's copy of " + name + " has more play (" +
                     std::to_string(static_cast<long>(current.value("playedSeconds", 0.0))) +
                     " s); it is kept");
                const std::string player = PlayerName();
                std::lock_guard lock(mutex_);
                knownVersion_ = current.value("version", int64_t{0});
                // The caller gets the server's copy as the result. This counts as Done, so a kept
                // save that lost in this way also leaves the outbox.
                if (result) *result = GameFrom(current, player);
                co_return Sent::Done;
            }
            replaces = current.value("version", int64_t{0});
            continue;
        }
        if (why) *why = r.status ? std::to_string(r.status) + " " + r.body.value("error", "") : "no answer";
        // Sending the same bytes again would not cure a bad request (400) or a body that is too
        // large (413), so these are final. Other failures, among them status 0 and a repeated 401,
        // may pass and are tried again.
        co_return r.status == 400 || r.status == 413 ? Sent::Refused : Sent::Later;
    }
    if (why) *why = "the saved game kept changing elsewhere";
    co_return Sent::Later;
}

Flow<HttpGameServices::Sent> HttpGameServices::PushScore(Json score, std::string* why) {
    const Json body{{"score", score.value("score", int64_t{0})}, {"recording", score.value("recording", "")}};
    Response r =
        co_await Call("POST", "/api/v1/boards/" + Escape(score.value("board", "")) + "/scores", &body);
    if (r.status == 200) co_return Sent::Done;
    if (why) *why = r.status ? r.body.value("error", std::to_string(r.status)) : "no answer";
    // As for saves, with 422 added: the server understood the score but did not accept it, so it
    // is not kept for another try.
    co_return r.status == 400 || r.status == 413 || r.status == 422 ? Sent::Refused : Sent::Later;
}

Flow<FlowDone> HttpGameServices::FlushOutbox() {
    // A copy, so that mutex_ is free while the requests wait. What was dealt with is afterwards
    // taken out of outbox_ itself.
    Json box;
    {
        std::lock_guard lock(mutex_);
        box = outbox_;
    }
    bool later = false;
    std::string why;
    if (box.contains("save")) {
        const Sent s = co_await PushSave(box["save"], nullptr, &why);
        if (s == Sent::Later)
            later = true;
        else {
            Note(s == Sent::Done ? "game services: the kept save was sent"
                                 : "game services: the kept save was refused: " + why);
            std::lock_guard lock(mutex_);
            // Only when no newer save took its place meanwhile.
            if (outbox_.contains("save") && outbox_["save"] == box["save"]) outbox_.erase("save");
        }
    }
    // When the save has to wait, the scores are not tried either; they would most likely meet the
    // same failure, each with its own timeout.
    if (!later && box.contains("scores")) {
        for (const auto& score : box["scores"]) {
            const Sent s = co_await PushScore(score, &why);
            if (s == Sent::Later) {
                later = true;
                // This score and those after it stay in the outbox in their order.
                break;
            }
            Note(s == Sent::Done ? "game services: the kept score was posted"
                                 : "game services: the kept score was refused: " + why);
            std::lock_guard lock(mutex_);
            // Searched by value, since the loop walks a copy. One match is removed for each score
            // dealt with: if A, B, A is kept, sending the first A leaves B, A. The break is needed
            // because erase invalidates the iterator.
            auto& list = outbox_["scores"];
            for (auto it = list.begin(); it != list.end(); ++it)
                if (*it == score) {
                    list.erase(it);
                    break;
                }
        }
    }
    std::lock_guard lock(mutex_);
    // An empty list would keep the outbox from counting as empty, and StoreOutbox would then go on
    // writing the file instead of removing it.
    if (outbox_.contains("scores") && outbox_["scores"].empty()) outbox_.erase("scores");
    if (later) {
        // The wait doubles after each failed flush up to mostWait_: with a first wait of 2 s and a
        // limit of 10 s, the waits are 2, 4, 8, 10 and 10 s. A flush that leaves nothing for later
        // resets it.
        nextTry_ =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(wait_ * 1000));
        wait_ = std::min(mostWait_, wait_ * 2);
    } else {
        wait_ = firstWait_;
    }
    StoreOutbox();
    co_return FlowDone{};
}

// ---- what is kept in the save folder ----------------------------------------------------------------

void HttpGameServices::StoreOutbox() {
    // The caller must hold mutex_ from its change of outbox_ until this returns, so that the file
    // matches what is in memory.
    std::string why;
    if (outbox_.empty()) {
        std::error_code ec;
        // The error_code form does not throw, and a file that was never written is no error.
        std::filesystem::remove(saveDir_ / kOutboxFile, ec);
        return;
    }
    // (mutex_ is held: the line is queued for the main thread directly.)
    if (!(MakePlainFolder(saveDir_, &why) &&
          WriteFileCarefully(saveDir_, kOutboxFile, outbox_.dump(), &why)) &&
        log_)
        answers_.push_back([this, why] { log_("game services: cannot keep the unsent saves: " + why); });
    Persisted();
}

void HttpGameServices::LoadOutbox() {
    // Valid JSON that is no object is ignored, because the outbox is read by the keys "save" and
    // "scores".
    if (auto j = ReadJsonFile(saveDir_ / kOutboxFile); j && j->is_object()) {
        outbox_ = *j;
        Note("game services: " + std::to_string(Unsent()) + " unsent save(s) or score(s) to send again");
    }
}

bool HttpGameServices::LoadOrMakeDevice() {
    {
        std::lock_guard lock(mutex_);
        if (!device_.empty()) return true;
    }
    // Indexing adds a null for a missing key, which is not a string, so a file that lacks either
    // part is treated like no file and is replaced by a new identity below.
    if (auto j = ReadJsonFile(saveDir_ / kDeviceFile);
        j && j->is_object() && (*j)["device"].is_string() && (*j)["secret"].is_string()) {
        std::lock_guard lock(mutex_);
        device_ = (*j)["device"];
        secret_ = (*j)["secret"];
        return true;
    }
    // Made once per save folder: who this device is to every server it signs in to.
#ifdef __EMSCRIPTEN__
    const std::string device = "browser-" + RandomText(16), secret = RandomText(32);
#else
    const std::string device = "desktop-" + RandomText(16), secret = RandomText(32);
#endif
    std::string why;
    // Without randomness the device is the bare 8-character prefix, which fails the length test;
    // normally it has 8 + 32 = 40 characters. The pair is stored before the members take it, so an
    // identity that cannot be kept is not used and the next Authenticate tries again.
    if (device.size() < 20 || secret.empty() || !MakePlainFolder(saveDir_, &why) ||
        !WriteFileCarefully(saveDir_, kDeviceFile, Json{{"device", device}, {"secret", secret}}.dump(),
                            &why)) {
        Note("game services: cannot keep this device's sign-in: " + why);
        return false;
    }
    Persisted();
    std::lock_guard lock(mutex_);
    device_ = device;
    secret_ = secret;
    return true;
}

// ---- the game's calls (main thread) ---------------------------------------------------------------

void HttpGameServices::Configure(const GameServicesConfig& config) { configured_ = config.savedGames; }

void HttpGameServices::Authenticate(std::function<void(bool)> answer) {
    // The test of configured_ comes first, so no device file is made while saved games are off.
    if (!configured_ || !LoadOrMakeDevice()) {
        OnMain([this, answer = std::move(answer)] {
            authenticated_ = false;
            answer(false);
        });
        return;
    }
    OnWorker([this, answer = std::move(answer)]() -> Flow<FlowDone> {
        const bool ok = co_await SignIn();
        OnMain([this, ok, answer] {
            // authenticated_ is changed only inside answers, which run on the main thread; that is
            // why the game's calls can read it without the lock.
            authenticated_ = ok;
            answer(ok);
        });
        if (ok) {
            std::lock_guard lock(mutex_);
            // The time is already past when the worker looks again, so the outbox is flushed right
            // after this job, and the waits start from the shortest.
            nextTry_ = std::chrono::steady_clock::now();  // whatever was kept goes out now
            wait_ = firstWait_;
        }
        co_return FlowDone{};
    });
}

void HttpGameServices::OpenSavedGame(const std::string& name, SavedGameSource, SavedGameConflict,
                                     std::function<void(ServiceStatus, SavedGame)> answer) {
    if (!authenticated_) {
        SavedGame game;
        game.name = name;
        OnMain([game, answer = std::move(answer)] { answer(ServiceStatus::NotAuthorized, game); });
        return;
    }
    OnWorker([this, name, answer = std::move(answer)]() -> Flow<FlowDone> {
        Response r = co_await Call("GET", "/api/v1/saves/" + Escape(name), nullptr);
        SavedGame game;
        game.name = name;
        game.player = PlayerName();
        if (r.status == 200) {
            game = GameFrom(r.body, PlayerName());
            std::lock_guard lock(mutex_);
            knownVersion_ = r.body.value("version", int64_t{0});
        } else if (r.status == 404) {
            // A commit turns "v0" into replaces 0, the value that stands for a first save.
            game.id = "v0";  // opening one that does not exist yet makes it
        } else {
            // Unreachable: a save is still taken (and kept to send later); a read finds nothing.
            std::lock_guard lock(mutex_);
            // If the last version seen was 7, the handle is "v7" and a later commit replaces 7.
            // With none seen, "unsent" is read as -1 and sent as 0; should the server hold a copy
            // after all, the conflict handling in PushSave settles it.
            game.id = knownVersion_ >= 0 ? VersionId(knownVersion_) : "unsent";
        }
        OnMain([game, answer] { answer(ServiceStatus::Success, game); });
        co_return FlowDone{};
    });
}

void HttpGameServices::ReadSavedGame(const SavedGame& game,
                                     std::function<void(ServiceStatus, std::vector<uint8_t>)> answer) {
    if (!authenticated_ || !game.IsOpen()) {
        OnMain([answer = std::move(answer)] { answer(ServiceStatus::Failure, {}); });
        return;
    }
    OnWorker([this, game, answer = std::move(answer)]() -> Flow<FlowDone> {
        // Asks by name only, so the bytes are those of the server's current copy, which may be
        // newer than the version in the handle.
        Response r = co_await Call("GET", "/api/v1/saves/" + Escape(game.name), nullptr);
        ServiceStatus status = ServiceStatus::Failure;
        std::vector<uint8_t> bytes;
        if (r.status == 200 && r.body["data"].is_string()) {
            const std::string data = r.body["data"];
            bytes.assign(data.begin(), data.end());
            status = ServiceStatus::Success;
        } else if (r.status == 0) {
            // Status 0 is no answer and is reported as a timeout; a save that does not exist, or
            // another error from the server, stays Failure.
            status = ServiceStatus::TimedOut;
        }
        OnMain([status, bytes = std::move(bytes), answer] { answer(status, bytes); });
        co_return FlowDone{};
    });
}

void HttpGameServices::CommitSavedGame(const SavedGame& game, std::vector<uint8_t> data,
                                       const SavedGameUpdate& update,
                                       std::function<void(ServiceStatus, SavedGame)> answer) {
    if (!authenticated_ || !game.IsOpen()) {
        OnMain([game, answer = std::move(answer)] { answer(ServiceStatus::Failure, game); });
        return;
    }
    // The same object is sent now and, if need be, kept in the outbox, so its keys must match what
    // PushSave reads. A handle without a usable version gives -1, which max() raises to 0.
    Json save{{"name", game.name},
              {"data", std::string(data.begin(), data.end())},
              {"playedSeconds", update.playedSeconds},
              {"description", update.description},
              {"replaces", std::max<int64_t>(0, VersionOf(game))}};
    OnWorker([this, save, game, answer = std::move(answer)]() -> Flow<FlowDone> {
        // Starts as the handle passed in, so a save that was not sent hands the caller its old
        // handle back; PushSave overwrites it only when the result is Done.
        SavedGame written = game;
        std::string why;
        const Sent s = co_await PushSave(save, &written, &why);
        if (s == Sent::Later) {
            // Kept on disk, newest only: a later save replaces a kept one.
            std::lock_guard lock(mutex_);
            outbox_["save"] = save;
            StoreOutbox();
            // A time already past would make the worker flush right after this failure, so it is
            // moved ahead by the current wait. A retry still to come keeps its time, or frequent
            // saves would push it back again and again.
            if (nextTry_ < std::chrono::steady_clock::now())
                nextTry_ = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<int64_t>(wait_ * 1000));
        }
        {
            if (s == Sent::Done)
                Note("game services: saved " + game.name + " (" +
                     std::to_string(static_cast<long>(written.playedSeconds)) + " s of play) on " + host_);
            else if (s == Sent::Later)
                Note("game services: the save could not be sent (" + why + "); it is kept and sent again");
            else
                Note("game services: the save was refused: " + why);
        }
        // A save kept for later is still reported as Failure: Success means that the server
        // answered for it.
        const ServiceStatus status = s == Sent::Done ? ServiceStatus::Success : ServiceStatus::Failure;
        OnMain([status, written, answer] { answer(status, written); });
        co_return FlowDone{};
    });
}

void HttpGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                   std::function<void(bool)> answer) {
    // Fetched here on the main thread, before the job is queued, so it is the recording as it
    // stood when the score was reported.
    const std::string recording = recording_ ? recording_() : std::string();
    if (!authenticated_ || recording.empty()) {
        if (authenticated_ && log_)
            log_("game services: no recording of this sitting proves the score; not posted");
        OnMain([answer = std::move(answer)] { answer(false); });
        return;
    }
    const Json entry{{"board", leaderboardId}, {"score", score}, {"recording", recording}};
    OnWorker([this, entry, answer = std::move(answer)]() -> Flow<FlowDone> {
        std::string why;
        const Sent s = co_await PushScore(entry, &why);
        if (s == Sent::Later) {
            std::lock_guard lock(mutex_);
            // Scores are added to a list, unlike the save, where a newer one replaces the older.
            if (!outbox_.contains("scores")) outbox_["scores"] = Json::array();
            outbox_["scores"].push_back(entry);
            StoreOutbox();
        }
        if (s != Sent::Done)
            Note(s == Sent::Later
                     ? "game services: the score could not be sent (" + why + "); it is kept and sent again"
                     : "game services: " + why);
        const bool ok = s == Sent::Done;
        OnMain([ok, answer] { answer(ok); });
        co_return FlowDone{};
    });
}

// ---- screens ----------------------------------------------------------------------------------------

int HttpGameServices::Language() const {
    // Without a language source, or with an index outside 0 to 3, index 0 is used; a 5 becomes 0,
    // for example.
    const int lang = language_ ? language_() : 0;
    return lang >= 0 && lang <= 3 ? lang : 0;
}

std::string HttpGameServices::Text(const std::string& key) const {
    auto* self = const_cast<HttpGameServices*>(this);
    if (!textsLoaded_) {
        // The texts are loaded on first use, which is why this const method writes members. The
        // flag is set before loading, so a load that fails is not repeated at each call.
        self->textsLoaded_ = true;
        self->texts_ = LoadServiceTexts(engine_, log_);
    }
    return ServiceText(texts_, key, Language());
}

void HttpGameServices::ShowSelectSavedGameUI(const std::string& title, int maxShown, bool, bool allowDelete,
                                             std::function<void(SelectStatus, SavedGame)> answer) {
    // Several button listeners and queued answers need the same callback, so they share one object
    // instead of each copying it.
    auto shared = std::make_shared<std::function<void(SelectStatus, SavedGame)>>(std::move(answer));
    if (!authenticated_) {
        OnMain([shared] { (*shared)(SelectStatus::Failure, SavedGame{}); });
        return;
    }
    OnWorker([this, title, maxShown, allowDelete, shared]() -> Flow<FlowDone> {
        Response r = co_await Call("GET", "/api/v1/saves", nullptr);
        OnMain([this, r, title, maxShown, allowDelete, shared] {
            if (r.status != 200) {
                (*shared)(SelectStatus::Failure, SavedGame{});
                return;
            }
            const Json saves = r.body.value("saves", Json::array());
            // Nothing to choose from: a player would only close an empty list, so it closes itself.
            if (saves.empty()) {
                (*shared)(SelectStatus::Closed, SavedGame{});
                return;
            }
            // Captures everything by value, because it may run only after the player has given a
            // name, when this answer has already returned.
            auto open = [this, saves, title, maxShown, allowDelete, shared] {
                GameObject* screen = OpenServiceScreen(engine_, screen_, "SavedGameSelectScreen", log_);
                if (!screen) {
                    (*shared)(SelectStatus::Failure, SavedGame{});
                    return;
                }
                FillSelectScreen(*screen, title, maxShown, allowDelete, saves, shared);
            };
            // The first cloud screen asks for the player's name first.
            if (PlayerSettings* names = engine_.service<PlayerSettings>())
                names->AskNameFirst(open);
            else
                open();
        });
        co_return FlowDone{};
    });
}

void HttpGameServices::FillSelectScreen(
    GameObject& screen, const std::string& title, int maxShown, bool allowDelete, const Json& saves,
    std::shared_ptr<std::function<void(SelectStatus, SavedGame)>> answer) {
    const int lang = Language();
    SetScreenText(screen, "Frame/Title", title == "Select saved game" ? Text("selectTitle") : title, lang);
    SetScreenText(screen, "Frame/Close/Label", Text("close"), lang);
    SetScreenText(screen, "Frame/Empty", Text("selectEmpty"), lang);
    SetScreenText(screen, "Frame/Folder",
                  ReplaceField(Text("cloudServer"), "server", host_ + ":" + std::to_string(port_)), lang);
    if (GameObject* empty = screen.transform.Find("Frame/Empty")) empty->SetActive(saves.empty());
    // Listeners and late answers hold this reference instead of a pointer and test get() first, as
    // the screen may have been closed before they run.
    ObjRef self(&screen);
    // The screen is destroyed first and the answer queued, so the game's callback runs in a later
    // Pump, not inside the button's own click.
    auto finish = [this, self, answer](SelectStatus status, SavedGame game) {
        if (GameObject* s = self.get()) engine_.Destroy(s);
        OnMain([answer, status, game] { (*answer)(status, game); });
    };
    // The screen decides how many rows there are: the loop ends at the first number without a row.
    for (int i = 0;; ++i) {
        GameObject* row = screen.transform.Find("Frame/Row" + std::to_string(i));
        if (!row) break;
        // After a delete the same screen is filled again; listeners left from before would act on
        // the save this row showed earlier.
        for (const char* b : {"Load", "Delete"})
            if (Button* button = ButtonAt(*row, b)) button->RemoveAllListeners();
        // With five rows, maxShown 3 and four saves, rows 0 to 2 are shown and the other two
        // hidden.
        const bool used = i < maxShown && i < static_cast<int>(saves.size());
        row->SetActive(used);
        if (!used) continue;
        const Json& meta = saves[static_cast<std::size_t>(i)];
        const SavedGame game = GameFrom(meta, PlayerName());
        const std::string detail =
            ReplaceField(ReplaceField(Text("playedBy"), "time", PlayedTimeText(game.playedSeconds)), "player",
                         PlayerName().empty() ? "?" : ShownName(PlayerName()));
        SetScreenText(*row, "Info", game.description + "\n" + detail, lang);
        SetScreenText(*row, "Load/Label", Text("selectLoad"), lang);
        SetScreenText(*row, "Delete/Label", Text("selectDelete"), lang);
        if (Button* load = ButtonAt(*row, "Load"))
            load->AddListener([finish, game] { finish(SelectStatus::Selected, game); });
        if (GameObject* del = row->transform.Find("Delete")) del->SetActive(allowDelete);
        if (Button* del = ButtonAt(*row, "Delete")) {
            del->AddListener([this, self, game, title, maxShown, allowDelete, answer] {
                OnWorker([this, self, game, title, maxShown, allowDelete, answer]() -> Flow<FlowDone> {
                    co_await Call(
                        "DELETE",
                        "/api/v1/saves/" + Escape(game.name) + "?version=" + std::to_string(VersionOf(game)),
                        nullptr);
                    // The result of the delete is not looked at; the fresh list shows whether the
                    // save is gone.
                    Response r = co_await Call("GET", "/api/v1/saves", nullptr);
                    // Listed again without the deleted one, in the same screen.
                    OnMain([this, self, r, title, maxShown, allowDelete, answer] {
                        if (GameObject* s = self.get())
                            FillSelectScreen(*s, title, maxShown, allowDelete,
                                             r.body.value("saves", Json::array()), answer);
                    });
                    co_return FlowDone{};
                });
            });
        }
    }
    if (Button* close = ButtonAt(screen, "Frame/Close")) {
        close->RemoveAllListeners();
        close->AddListener([finish] { finish(SelectStatus::Closed, SavedGame{}); });
    }
}

void HttpGameServices::FetchGhostTrack(const std::string& date, GhostChoice choice,
                                       std::function<void(bool, std::vector<float>)> answer) {
    // The date is checked before a board id is made from it, so a malformed one is answered with
    // no ghost and no request.
    if (!authenticated_ || !daily::IsDate(date)) {
        OnMain([answer = std::move(answer)] { answer(false, {}); });
        return;
    }
    const std::string board = daily::BoardId(date);
    OnWorker([this, board, choice, answer = std::move(answer)]() -> Flow<FlowDone> {
        std::string player;
        // The player's own id is known from the sign-in; for the other choice, the first entry of
        // the board's top list gives it.
        if (choice == GhostChoice::Own) {
            std::lock_guard lock(mutex_);
            player = playerId_;
        } else {
            Response r = co_await Call("GET", "/api/v1/boards/" + Escape(board) + "?top=1&around=0", nullptr);
            if (r.status == 200 && r.body.contains("top") && r.body["top"].is_array() &&
                !r.body["top"].empty())
                player = r.body["top"][0].value("player", "");
        }
        std::vector<float> track;
        bool found = false;
        if (!player.empty()) {
            Response t = co_await Call(
                "GET", "/api/v1/boards/" + Escape(board) + "/recordings/" + Escape(player), nullptr);
            // Heights in millimetres, one a frame; anything else is no ghost.
            if (t.status == 200 && t.body.contains("track") && t.body["track"].is_array() &&
                t.body["track"].size() <= 216000) {
                found = true;
                track.reserve(t.body["track"].size());
                for (const Json& mm : t.body["track"]) {
                    // One bad sample rejects the whole track, as a gap would shift the frames
                    // after it. The limit is 100000 mm either way, and 1500 mm becomes 1.5 below.
                    if (!mm.is_number_integer() || std::abs(mm.get<int64_t>()) > 100000) {
                        found = false;
                        break;
                    }
                    track.push_back(static_cast<float>(mm.get<int64_t>()) / 1000.0f);
                }
                if (!found) track.clear();
            }
        }
        // mutable lets the stored track be moved into the callback instead of copied.
        OnMain([found, track = std::move(track), answer]() mutable { answer(found, std::move(track)); });
        co_return FlowDone{};
    });
}

void HttpGameServices::Watch(const std::string& board, const std::string& player) {
    OnWorker([this, board, player]() -> Flow<FlowDone> {
        Response r = co_await Call("GET", "/api/v1/boards/" + Escape(board) + "/recordings/" + Escape(player),
                                   nullptr);
        std::string why;
        bool kept = false;
        if (r.status == 200 && r.body.contains("recording") && r.body["recording"].is_string()) {
            // One file, the run watched last: it is a recording (data only), never a script.
            kept = MakePlainFolder(saveDir_, &why) &&
                   WriteFileCarefully(saveDir_, "watch.qvrec", r.body["recording"].get<std::string>(), &why);
        } else {
            why = r.status ? std::to_string(r.status) + " " + r.body.value("error", "") : "no answer";
        }
        OnMain([this, kept, why, board, player] {
            // A copy the watcher can write its own reason into. If the file was not kept, the
            // watcher is not called and the reason logged is the one from the request or the
            // write.
            std::string failed = why;
            if (kept && watcher_ && watcher_(saveDir_ / "watch.qvrec", &failed)) {
                if (log_) log_("game services: watching the best run of " + player + " on " + board);
                return;
            }
            if (log_) log_("game services: cannot watch that run: " + failed);
        });
        co_return FlowDone{};
    });
}

void HttpGameServices::ShowLeaderboardUI(const std::string& leaderboardId) {
    // Remembered for the screen's TabAll button, which returns to this board after today's has
    // been shown.
    mainBoard_ = leaderboardId;
    ShowBoardOnScreen(leaderboardId, false, true);
}

// fresh opens a new screen, while a tab refills the one already open. There is no test of
// authenticated_ here, since Call signs in by itself when there is no token.
void HttpGameServices::ShowBoardOnScreen(const std::string& board, bool today, bool fresh) {
    OnWorker([this, board, today, fresh]() -> Flow<FlowDone> {
        Response r = co_await Call("GET", "/api/v1/boards/" + Escape(board) + "?top=10&around=2", nullptr);
        OnMain([this, r, today, fresh] {
            // A tab pressed on the open screen refills it (unless it was closed meanwhile).
            GameObject* screen =
                fresh ? OpenServiceScreen(engine_, screen_, "LeaderboardScreen", log_) : screen_.get();
            if (!screen) return;
            // A failed request fills the screen from an empty object, so it shows no rows.
            FillLeaderboard(*screen, r.status == 200 ? r.body : Json::object(), today);
        });
        co_return FlowDone{};
    });
}

void HttpGameServices::FillLeaderboard(GameObject& screen, const Json& board, bool today) {
    const std::string date = daily::DateOfBoard(board.value("board", ""));
    std::string foot = ReplaceField(Text("cloudServer"), "server", host_ + ":" + std::to_string(port_));
    // Today's board shows the player's own rank at the foot, or a text for having none, in place
    // of the server's address.
    if (today) {
        const Json me = board.value("me", Json());
        foot = me.is_object() ? ReplaceField(Text("myRankShort"), "rank", std::to_string(me.value("rank", 0)))
                              : Text("myRankNone");
    }
    std::string me;
    {
        std::lock_guard lock(mutex_);
        me = playerId_;
    }
    const std::string shown = board.value("board", "");
    std::vector<BoardRow> rows;
    for (const Json& s : board.value("top", Json::array())) {
        const std::string player = s.value("player", "");
        BoardRow row{
            s.value("rank", 0), s.value("name", "?"), s.value("score", int64_t{0}), player == me, {}};
        // A row can be watched only if the game has set a watcher and both the player and the
        // board are known, since the request needs both ids.
        if (watcher_ && !player.empty() && !shown.empty())
            row.watch = [this, shown, player] { Watch(shown, player); };
        rows.push_back(std::move(row));
    }
    FillBoardScreen(
        screen, [this](const std::string& key) { return Text(key); }, Language(), today, date, rows, foot);
    ObjRef self(&screen);
    if (Button* close = ButtonAt(screen, "Frame/Close")) {
        close->RemoveAllListeners();
        close->AddListener([this, self] {
            if (GameObject* s = self.get()) engine_.Destroy(s);
        });
    }
    // The tabs: the board the screen was opened for, and today's daily board.
    if (Button* all = ButtonAt(screen, "Frame/TabAll")) {
        all->RemoveAllListeners();
        all->AddListener([this] { ShowBoardOnScreen(mainBoard_, false, false); });
    }
    if (Button* day = ButtonAt(screen, "Frame/TabToday")) {
        day->RemoveAllListeners();
        day->AddListener([this] {
            // The day is taken when the tab is pressed, so a screen left open past midnight UTC
            // goes to the new day's board.
            const Clock* clock = engine_.service<Clock>();
            if (clock) ShowBoardOnScreen(daily::BoardId(daily::UtcDate(clock->NowUtcTicks())), true, false);
        });
    }
}

std::string HttpGameServices::Describe() const {
    std::string line = Text(authenticated_ ? "signedIn" : "signedOut");
    line = ReplaceField(line, "player", ShownName(PlayerName()));
    // The text's "folder" field is filled with the server's host and port here.
    return ReplaceField(line, "folder", host_ + ":" + std::to_string(port_));
}

}  // namespace qv

#ifdef __EMSCRIPTEN__
// The page's answer to a request of qv_http_send: its flow goes on from here.
extern "C" EMSCRIPTEN_KEEPALIVE void qv_http_answer(int id, int status, const char* text) {
    auto& pending = qv::FetchAwait::Pending();
    const auto it = pending.find(id);
    // An id that is not registered, such as one already answered, is ignored.
    if (it == pending.end()) return;
    qv::FetchAwait* request = it->second;
    // Removed before the flow goes on, because that flow may send its next request at once and
    // change the map.
    pending.erase(it);
    if (!*request->alive) return;  // the services are gone; nobody waits any more
    request->result.status = status;
    try {
        request->result.body = qv::Json::parse(text ? text : "");
    } catch (const qv::Json::exception&) {
        request->result.body = qv::Json::object();
    }
    // The request is part of the frame that resumes here and may be gone when this returns, so it
    // must not be touched afterwards.
    request->waiting.resume();
    // Flows waiting for the one just ended are only queued at its end, so they are resumed here:
    // for a save, first Call, then PushSave, the job and at last DriveJobs, which takes the next
    // job. Without this call they would stay suspended.
    qv::RunReadyFlows();
}
#endif
