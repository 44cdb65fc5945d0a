// The game-services server through its HTTP interface, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "Harness.h"
#include "server/Crypto.h"

namespace qv::server::test {
namespace {

// SetUp gives each test a new database in db_, so accounts and saves from one test are not seen by
// another.
class ServerTest : public EngineTest {};

// replaces is the version the write expects to find stored: 0 for no save yet, 1 to write over
// version 1. A write that names another version is refused with 409.
Json SaveBody(int64_t replaces, const std::string& data, double played = 10) {
    return Json{{"replaces", replaces},
                {"data", data},
                {"playedSeconds", played},
                {"description", "Saved Game at now"}};
}

TEST_P(ServerTest, SignInKeepsOneAccountPerDeviceAndRefusesAnotherSecret) {
    LocalServer server(db_);
    Client c(server.port());
    const std::string device = "device-" + RandomHex(10), secret = RandomHex(20);
    Reply first = c.SignIn(device, secret, "Ann");
    ASSERT_EQ(first.status, 200) << first.body.dump();
    const std::string id = first.body["player"]["id"];
    EXPECT_EQ(first.body["player"]["name"], "Ann");
    // Stored before the second sign-in, so that finding it afterwards shows the account itself was
    // reused and not just its id.
    ASSERT_EQ(c.Put("/api/v1/saves/QuorvidSave", SaveBody(0, "abc%")).status, 200);

    // The same device again: the same account, its save there, a new token, a new display name.
    Client again(server.port());
    Reply second = again.SignIn(device, secret, "Annie");
    ASSERT_EQ(second.status, 200);
    EXPECT_EQ(second.body["player"]["id"], id);
    EXPECT_EQ(second.body["player"]["name"], "Annie");
    EXPECT_NE(again.token, c.token);
    EXPECT_EQ(again.Get("/api/v1/saves/QuorvidSave").body["data"], "abc%");

    Client thief(server.port());
    // The refused sign-in leaves this client without a token, so the next request goes out with no
    // Authorization header at all. The one after it carries a made-up token. Both must get the
    // same 401.
    EXPECT_EQ(thief.SignIn(device, RandomHex(20)).status, 401);
    EXPECT_EQ(thief.Get("/api/v1/saves").status, 401);
    thief.token = "0000";
    EXPECT_EQ(thief.Get("/api/v1/saves").status, 401);
    // Malformed sign-ins are refused before they reach the database.
    for (const Json& bad :
         {Json{{"device", "short"}, {"secret", RandomHex(20)}}, Json{{"device", device}}, Json::array()}) {
        // Posted directly, because SignIn would build a complete body. The three are a device id
        // that is too short, a missing secret, and an array where an object belongs.
        Client x(server.port());
        EXPECT_EQ(x.Post("/api/v1/signin", bad).status, 400) << bad.dump();
    }
}

TEST_P(ServerTest, DisplayNamesKeepTheirLettersAndAreCutBetweenWholeCharacters) {
    LocalServer server(db_);
    // Each letter takes three bytes in UTF-8, so 40 letters are 120 bytes and the 32 kept are 96.
    // A cut at 32 bytes would fall two bytes into the eleventh letter.
    std::string hangul40;
    for (int i = 0; i < 40; ++i) hangul40 += "가";
    std::string hangul32;
    for (int i = 0; i < 32; ++i) hangul32 += "가";
    // In the last case the escape character, the tab and the two-byte control character U+0085 are
    // dropped, while [31m stays because it is ordinary printable text.
    const struct {
        std::string sent, kept;
    } cases[] = {
        {"김민준 Ștefan 王", "김민준 Ștefan 王"},
        // 40 three-byte letters: cut at 32 letters, never inside one (a cut at 32 bytes left a
        // broken letter that made every answer naming the player fail).
        {hangul40, hangul32},
        {"Ann\x1b[31m\tX\xc2\x85", "Ann[31mX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        Client player(server.port());
        Reply r = player.SignIn("device-" + RandomHex(10), RandomHex(20), c.sent);
        // By default dump throws on broken UTF-8, which would hide the failure this message is
        // meant to show; the replace handler prints a substitute character instead.
        ASSERT_EQ(r.status, 200) << r.body.dump(-1, ' ', false, Json::error_handler_t::replace);
        // The name as the account keeps it, which every board shows.
        EXPECT_EQ(r.body["player"]["name"], c.kept);
    }
}

// The server keeps the accounts of tokens it has checked, but never past the token's own end.
TEST_P(ServerTest, ATokenTheServerHasCheckedStillExpiresOnTime) {
    ServerConfig config;
    // The two requests below have to finish within this second; the sleep of 1200 ms then carries
    // the token past its end.
    config.tokenLifetimeMs = 1000;
    LocalServer server(db_, config);
    Client c = SignedIn(server.port(), "Ann");
    ASSERT_EQ(c.Put("/api/v1/saves/QuorvidSave", SaveBody(0, "one%")).status, 200);
    // By now the token has been accepted more than once, so the refusals below show that an
    // account already remembered does not outlive it.
    ASSERT_EQ(c.Get("/api/v1/saves").status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(c.Get("/api/v1/saves").status, 401);
    // Replacing version 1 would be a valid write at this point, so the expired token is the only
    // ground for refusing it.
    EXPECT_EQ(c.Put("/api/v1/saves/QuorvidSave", SaveBody(1, "two%")).status, 401);
}

TEST_P(ServerTest, SavesAreListedReadWrittenAndDeletedWithTheirVersions) {
    LocalServer server(db_);
    Client c = SignedIn(server.port(), "Ann");
    EXPECT_EQ(c.Get("/api/v1/saves/QuorvidSave").status, 404);
    Reply w1 = c.Put("/api/v1/saves/QuorvidSave", SaveBody(0, "one%", 1500));
    ASSERT_EQ(w1.status, 200) << w1.body.dump();
    EXPECT_EQ(w1.body["version"], 1);
    // Names version 1, the one just written, and so becomes version 2.
    Reply w2 = c.Put("/api/v1/saves/QuorvidSave", SaveBody(1, "two%", 1600));
    ASSERT_EQ(w2.status, 200);
    EXPECT_EQ(w2.body["version"], 2);
    // A second name counts its versions from its own start, so replaces is 0 again. This save also
    // shows later that the delete takes just the one named.
    ASSERT_EQ(c.Put("/api/v1/saves/Other", SaveBody(0, "x%")).status, 200);

    Reply read = c.Get("/api/v1/saves/QuorvidSave");
    ASSERT_EQ(read.status, 200);
    // A read returns the latest write alone: the data and the 1600 seconds come from version 2,
    // not from the first write's 1500.
    EXPECT_EQ(read.body["data"], "two%");
    EXPECT_EQ(read.body["playedSeconds"], 1600);
    EXPECT_EQ(read.body["description"], "Saved Game at now");
    Reply list = c.Get("/api/v1/saves");
    ASSERT_EQ(list.body["saves"].size(), 2u);

    // The refused delete must leave the save in place, or the delete of version 2 on the next line
    // would find nothing and get 404 as well.
    EXPECT_EQ(c.Delete("/api/v1/saves/QuorvidSave?version=1").status, 404);  // not the stored version
    EXPECT_EQ(c.Delete("/api/v1/saves/QuorvidSave?version=2").status, 200);
    EXPECT_EQ(c.Get("/api/v1/saves/QuorvidSave").status, 404);
    EXPECT_EQ(c.Get("/api/v1/saves").body["saves"].size(), 1u);
    // Written again after the delete, it starts over.
    EXPECT_EQ(c.Put("/api/v1/saves/QuorvidSave", SaveBody(0, "three%")).body["version"], 1);
}

TEST_P(ServerTest, TwoClientsOnOneAccountConflictAndTheStaleWriteIsRefused) {
    LocalServer server(db_);
    const std::string device = "device-" + RandomHex(10), secret = RandomHex(20);
    // Both sign in with the same device and secret, so they hold separate tokens for one account
    // and work on the same saves.
    Client desk(server.port()), phone(server.port());
    ASSERT_EQ(desk.SignIn(device, secret).status, 200);
    ASSERT_EQ(phone.SignIn(device, secret).status, 200);
    ASSERT_EQ(desk.Put("/api/v1/saves/QuorvidSave", SaveBody(0, "desk%", 2000)).status, 200);
    // Both read version 1; the desk writes first, the phone's write replaces a version gone.
    ASSERT_EQ(phone.Get("/api/v1/saves/QuorvidSave").body["version"], 1);
    ASSERT_EQ(desk.Put("/api/v1/saves/QuorvidSave", SaveBody(1, "desk2%", 2100)).status, 200);
    // The desk's second write moved the save from version 1 to 2, so a write that still names 1 is
    // refused. The answer carries the stored version and its played time, which lets a client
    // compare the two without another read.
    Reply stale = phone.Put("/api/v1/saves/QuorvidSave", SaveBody(1, "phone%", 1900));
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.body["current"]["version"], 2);
    EXPECT_EQ(stale.body["current"]["playedSeconds"], 2100);
    // The refused write must have changed nothing, so the phone reads the desk's data.
    EXPECT_EQ(phone.Get("/api/v1/saves/QuorvidSave").body["data"], "desk2%");
    // A first write where one exists is a conflict too.
    EXPECT_EQ(phone.Put("/api/v1/saves/QuorvidSave", SaveBody(0, "phone%")).status, 409);
}

TEST_P(ServerTest, APlayerNeverReachesAnotherPlayersSaves) {
    LocalServer server(db_);
    Client ann = SignedIn(server.port(), "Ann"), bob = SignedIn(server.port(), "Bob");
    ASSERT_EQ(ann.Put("/api/v1/saves/QuorvidSave", SaveBody(0, "ann%")).status, 200);
    // The answer is the same 404 as for a save that does not exist, so Bob does not learn that Ann
    // has one by this name.
    EXPECT_EQ(bob.Get("/api/v1/saves/QuorvidSave").status, 404);
    EXPECT_TRUE(bob.Get("/api/v1/saves").body["saves"].empty());
    EXPECT_EQ(bob.Delete("/api/v1/saves/QuorvidSave").status, 404);
    // Bob's first write makes his own save; Ann's stays.
    ASSERT_EQ(bob.Put("/api/v1/saves/QuorvidSave", SaveBody(0, "bob%")).status, 200);
    // Had the two shared one save, Bob's write with replaces 0 would have got 409, or Ann would
    // now read his data.
    EXPECT_EQ(ann.Get("/api/v1/saves/QuorvidSave").body["data"], "ann%");
    EXPECT_EQ(ann.Get("/api/v1/saves/QuorvidSave").body["version"], 1);
}

TEST_P(ServerTest, OversizeDeepAndMalformedBodiesAreRefused) {
    ServerConfig config;
    // The three limits are set apart so that each can be met alone: a save of 1001 bytes is too
    // large for a save but fits in a request of 4000, while 5000 bytes pass the request limit
    // itself.
    config.maxSaveBytes = 1000;
    config.maxAccountBytes = 2500;
    config.maxRequestBytes = 4000;
    LocalServer server(db_, config);
    Client c = SignedIn(server.port(), "Ann");
    // About 1030 bytes in all, well below the request limit, so it is the content that is refused
    // with 400 and not the size with 413. The brackets are never closed.
    std::string deep = "{\"replaces\":0,\"data\":\"x\",\"d\":";
    for (int i = 0; i < 1000; ++i) deep += '[';
    struct Case {
        const char* what;
        std::string path, body;
        int status;
    } cases[] = {
        {"a save over the per-save limit", "/api/v1/saves/A", SaveBody(0, std::string(1001, 'x')).dump(),
         413},
        {"a request over the request limit", "/api/v1/saves/A", SaveBody(0, std::string(5000, 'x')).dump(),
         413},
        {"nesting a thousand deep", "/api/v1/saves/A", deep, 400},
        {"not JSON", "/api/v1/saves/A", "{\"replaces\":", 400},
        {"no version", "/api/v1/saves/A", Json{{"data", "x"}}.dump(), 400},
        {"a quote in the name", "/api/v1/saves/a%22b", SaveBody(0, "x").dump(), 400},
        {"a negative played time", "/api/v1/saves/A", SaveBody(0, "x", -5).dump(), 400},
    };
    for (const auto& k : cases) {
        // Client::Put takes a Json value and could not send broken text, so these go through
        // httplib directly, with a new connection for each case.
        httplib::Client http("127.0.0.1", server.port());
        auto r =
            http.Put(k.path.c_str(), {{"Authorization", "Bearer " + c.token}}, k.body, "application/json");
        ASSERT_TRUE(r) << k.what;
        EXPECT_EQ(r->status, k.status) << k.what << ": " << r->body;
    }
    // None of the refused writes may have left a save behind; the next write depends on that, as
    // it names version 0.
    EXPECT_EQ(c.Get("/api/v1/saves/A").status, 404);
    // The account's limit: two saves fit, a third passes it.
    ASSERT_EQ(c.Put("/api/v1/saves/A", SaveBody(0, std::string(1000, 'a'))).status, 200);
    ASSERT_EQ(c.Put("/api/v1/saves/B", SaveBody(0, std::string(1000, 'b'))).status, 200);
    EXPECT_EQ(c.Put("/api/v1/saves/C", SaveBody(0, std::string(1000, 'c'))).status, 413);
    // Rewriting one in place stays within it.
    EXPECT_EQ(c.Put("/api/v1/saves/A", SaveBody(1, std::string(900, 'a'))).status, 200);
}

TEST_P(ServerTest, RequestsBeyondTheRateAreTurnedAwayWithATimeToWait) {
    ServerConfig config;
    config.playerRate = 1;
    // Five requests may come at once, and after that they are let through at the rate of 1. The
    // loop has to finish before the rate allows a sixth.
    config.playerBurst = 5;
    LocalServer server(db_, config);
    Client ann = SignedIn(server.port(), "Ann"), bob = SignedIn(server.port(), "Bob");
    int passed = 0;
    Reply last;
    for (int i = 0; i < 8; ++i) {
        last = ann.Get("/api/v1/saves");
        if (last.status == 200) ++passed;
    }
    // All five are left for these requests, so the sign-in before them did not use one up. The
    // other three of the eight are turned away, the last one among them.
    EXPECT_EQ(passed, 5);
    EXPECT_EQ(last.status, 429);
    EXPECT_FALSE(last.retryAfter.empty());
    // Another player is not held back by Ann's requests.
    EXPECT_EQ(bob.Get("/api/v1/saves").status, 200);
}

TEST_P(ServerTest, TheHealthEndpointAnswersAndTheAccessLogHoldsNoSecrets) {
    // The callback holds references to these two, so they are declared before the server and
    // outlive it. The mutex is needed because the server runs on threads other than the test's.
    std::vector<std::string> lines;
    std::mutex mutex;
    ServerConfig config;
    config.accessLog = [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    };
    std::string token;
    const std::string secret = RandomHex(20);
    {
        // The server lives only in this block: its destructor stops it and joins its thread, so
        // the log is read after the server has finished.
        LocalServer server(db_, config);
        Client c(server.port());
        ASSERT_EQ(c.SignIn("device-" + RandomHex(10), secret, "Ann").status, 200);
        // Copied out because the client ends with the block, while the token is searched for in
        // the log afterwards.
        token = c.token;
        ASSERT_EQ(c.Put("/api/v1/saves/QuorvidSave", SaveBody(0, "PROFILEDATA%")).status, 200);
        Reply h = c.Get("/health");
        EXPECT_EQ(h.status, 200);
        EXPECT_EQ(h.body["database"], true);
    }
    std::lock_guard lock(mutex);
    // One line for each of the three requests: the sign-in, the save and the health check.
    ASSERT_GE(lines.size(), 3u);
    bool sawSave = false;
    for (const auto& line : lines) {
        // The whole line is searched, not single fields, so a secret would be found in a path or
        // an error text as well.
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(line.find("PROFILEDATA"), std::string::npos) << line;
        const Json j = Json::parse(line);
        if (j.value("path", "") == "/api/v1/saves/QuorvidSave") {
            sawSave = true;
            EXPECT_EQ(j["status"], 200);
            EXPECT_EQ(j["method"], "PUT");
            EXPECT_FALSE(j["player"].get<std::string>().empty());
        }
    }
    // Without this the checks on the save's line would pass unnoticed if that line were never
    // logged.
    EXPECT_TRUE(sawSave);
}

// TEST_P bodies run only once instantiated. The function names each run after its engine, so a
// failure reads as Engines/ServerTest.<test>/sqlite and not as a bare index.
INSTANTIATE_TEST_SUITE_P(Engines, ServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& p) { return p.param; });

}  // namespace
}  // namespace qv::server::test
