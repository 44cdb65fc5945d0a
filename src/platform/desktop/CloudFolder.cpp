/*
 * Keeps saved games as JSON files with a checksum, and each leaderboard as a subfolder of small
 * score and track files. Writers build the whole text in memory and pass it through
 * WriteAtomically to WriteFileCarefully. Readers go the other way, through a size limit, a parse
 * and field checks, and a listing skips a file that fails instead of stopping at it. Nothing is
 * cached between calls, so files put in the folder by another program show up at the next listing.
 */
#include "platform/desktop/CloudFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/BoundedRead.h"
#include "platform/desktop/CarefulFile.h"
#include "platform/desktop/SmallFile.h"
#include "platform/store/Sha256.h"

namespace qv {

namespace {

using Json = nlohmann::json;
constexpr const char* kFormat = "quorvid saved game";
constexpr const char* kExtension = ".qvsave";
// Scores reads with this limit too, so it also bounds one score file.
constexpr std::size_t kMostSaveBytes = 1 << 20;  // a saved game is a few kilobytes

// Writes two lowercase digits a byte, high half first: 0xA7 becomes "a7". ReadEntry compares this
// text exactly with the stored checksum, so upper case here would make existing saves count as
// damaged.
std::string Hex(const Sha256::Digest& d) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Syncs the folder itself, because a deleted name is an entry of the folder and syncing a file
// would not make its removal last through a crash.
bool SyncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A player's name as a file name: letters, digits, '-' and '_' kept, anything else '_'.
std::string SafeFileStem(const std::string& text) {
    // Dots and slashes become '_' too, so the result stays one plain name inside its folder.
    // Different texts can share a stem: "Ann Lee" and "Ann_Lee" both give "Ann_Lee".
    std::string s;
    // The unsigned type matters: std::isalnum is undefined for a negative char, which a byte above
    // 127 is where char is signed.
    for (unsigned char c : text) s += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
    if (s.empty()) s = "_";
    return s.substr(0, 64);
}

}  // namespace

CloudFolder::CloudFolder(std::filesystem::path folder, LogFn log)
    : folder_(std::move(folder)), log_(std::move(log)) {}

std::string CloudFolder::FileNameFor(const std::string& name) { return SafeFileStem(name) + kExtension; }

// Makes a real file instead of reading permission bits, so a read-only mount is found as well.
// `why` may be null and is set on failure alone.
bool CloudFolder::Usable(std::string* why) const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // create_directories returns false without an error when the folder is already there, so the
    // error code is tested and not the result.
    if (ec || !std::filesystem::is_directory(folder_, ec)) {
        if (why) *why = "cannot create the cloud folder " + folder_.string();
        return false;
    }
    // The probe is a new file under a name nobody can guess, so no link planted in the folder
    // is ever opened by it.
    std::string problem;
    const int dir = OpenFolder(folder_, false, &problem);
    if (dir < 0) {
        if (why) *why = problem;
        return false;
    }
    std::string probe;
    const int fd = CreateUniqueFile(dir, ".probe-", &probe);
    if (fd < 0) {
        // The message takes errno before close, which may change it.
        if (why) *why = "cannot write in the cloud folder " + folder_.string() + ": " + std::strerror(errno);
        ::close(dir);
        return false;
    }
    ::close(fd);
    ::unlinkat(dir, probe.c_str(), 0);
    ::close(dir);
    return true;
}

// The checks build on each other: a key is looked up once the value is known to be an object, and
// the depth is tested before a field is read. Missing player, description or savedAt get defaults,
// while a missing name, playedSeconds, data or sha256 throws, as does a wrong type in one of the
// seven, and the catch turns that into a skip.
std::optional<CloudFolder::Entry> CloudFolder::ReadEntry(const std::filesystem::path& file) const {
    auto text = ReadSmallFile(file, kMostSaveBytes);
    auto skip = [&](const std::string& why) -> std::optional<Entry> {
        if (log_) log_("cloud folder: skipped " + file.filename().string() + ": " + why);
        return std::nullopt;
    };
    if (!text) return skip("cannot be read");
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return skip("not a saved game");
    if (!WithinDepth(j)) return skip("nested deeper than " + std::to_string(kMostJsonDepth) + " levels");
    if (!j.contains("format") || j["format"] != kFormat) return skip("not a saved game of this game");
    try {
        Entry e;
        // The path as found, not one rebuilt from the name, so Remove deletes exactly the copy
        // that was listed.
        e.file = file;
        e.name = j.at("name").get<std::string>();
        e.player = j.value("player", std::string());
        e.description = j.value("description", std::string());
        e.playedSeconds = j.at("playedSeconds").get<double>();
        e.savedAtUnixMs = j.value("savedAt", int64_t{0});
        e.data = j.at("data").get<std::string>();
        // The checksum covers the data alone, not the metadata beside it.
        if (j.at("sha256").get<std::string>() != Hex(Sha256::Hash(e.data))) return skip("damaged (checksum)");
        return e;
    } catch (const Json::exception&) {
        return skip("damaged (fields)");
    }
}

// A folder that cannot be opened sets ec and gives an empty list; an error midway ends the walk
// and keeps the entries read so far.
std::vector<CloudFolder::Entry> CloudFolder::List() const {
    std::vector<Entry> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const auto& p = it->path();
        if (p.extension() != kExtension || p.filename().string().rfind(".", 0) == 0) continue;
        if (auto e = ReadEntry(p)) entries.push_back(std::move(*e));
    }
    // Equal times fall back to the path, so the order does not depend on how the system walks the
    // folder.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.savedAtUnixMs != b.savedAtUnixMs ? a.savedAtUnixMs > b.savedAtUnixMs : a.file < b.file;
    });
    return entries;
}

// Matches the name stored inside each file, not the file name, which is how a renamed copy is
// found. The order of List is kept.
std::vector<CloudFolder::Entry> CloudFolder::Copies(const std::string& name) const {
    std::vector<Entry> copies;
    for (Entry& e : List())
        if (e.name == name) copies.push_back(std::move(e));
    return copies;
}

// `inSubfolder` is true for score and track files, whose parent is a board folder that must not be
// a link, and false for saves, which lie directly in folder_.
bool CloudFolder::WriteAtomically(const std::filesystem::path& file, const std::string& content,
                                  bool inSubfolder) {
    CarefulWrite how;
    how.hook = hook_;
    how.refuseLinkedFolder = inSubfolder;
    std::string why;
    if (WriteFileCarefully(file.parent_path(), file.filename().string(), content, &why, how)) return true;
    if (log_) log_("cloud folder: " + why);
    return false;
}

// Usable comes first because it also creates the folder. Replaces the file named from `name`;
// copies under other file names stay as they are.
bool CloudFolder::Write(const std::string& name, const std::string& player, const std::string& data,
                        double playedSeconds, const std::string& description, int64_t savedAtUnixMs) {
    std::string why;
    if (!Usable(&why)) {
        if (log_) log_("cloud folder: " + why);
        return false;
    }
    Json j{{"format", kFormat},
           {"version", 1},
           {"name", name},
           {"player", player},
           {"playedSeconds", playedSeconds},
           {"description", description},
           {"savedAt", savedAtUnixMs},
           {"data", data},
           {"sha256", Hex(Sha256::Hash(data))}};
    return WriteAtomically(folder_ / FileNameFor(name), j.dump(1) + "\n", false);
}

// remove gives false with no error when the file is already gone, so that is reported as a failure
// too. The result of the folder sync does not change the answer.
bool CloudFolder::Remove(const Entry& entry) {
    std::error_code ec;
    if (!std::filesystem::remove(entry.file, ec) || ec) {
        if (log_) log_("cloud folder: cannot delete " + entry.file.string());
        return false;
    }
    SyncFolder(folder_);
    return true;
}

// "weekly best" gives the subfolder "leaderboard-weekly_best".
std::filesystem::path CloudFolder::BoardFolder(const std::string& leaderboardId) const {
    return folder_ / ("leaderboard-" + SafeFileStem(leaderboardId));
}

std::vector<CloudFolder::Score> CloudFolder::Scores(const std::string& leaderboardId) const {
    std::vector<Score> scores;
    struct stat info {};
    // lstat sees a link itself where stat would follow it. A board without a folder yet passes
    // this test and ends as an empty list.
    if (::lstat(BoardFolder(leaderboardId).c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        if (log_)
            log_("cloud folder: skipped " + BoardFolder(leaderboardId).filename().string() + ": " +
                 (S_ISLNK(info.st_mode) ? "a symbolic link, not a folder" : "not a folder"));
        return scores;
    }
    std::error_code ec;
    std::filesystem::directory_iterator it(BoardFolder(leaderboardId), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".score") continue;
        auto text = ReadSmallFile(it->path(), kMostSaveBytes);
        // An unreadable file becomes a null value and a syntax error a discarded one; neither is
        // an object, so both take the skip below.
        Json j = text ? Json::parse(*text, nullptr, false) : Json();
        if (!j.is_object() || !WithinDepth(j) || !j.contains("player") || !j["player"].is_string() ||
            !j.contains("score") || !j["score"].is_number_integer()) {
            if (log_) log_("cloud folder: skipped score " + it->path().filename().string());
            continue;
        }
        std::string id = j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : std::string();
        scores.push_back({j["player"].get<std::string>(), j["score"].get<int64_t>(), std::move(id)});
    }
    // A file from before ids, named by the name, stands beside its player's id file until that
    // player's next score: one player, one row, the better score of the two.
    std::vector<Score> merged;
    // Old files go first, so that their scores are folded in before the id rows are moved out.
    // With Ann at 300 in an old file and at 250 in her id file, the id row is raised to 300 and
    // the old row is dropped.
    for (Score& s : scores) {
        if (!s.id.empty()) continue;
        const auto own = std::find_if(scores.begin(), scores.end(),
                                      [&s](const Score& o) { return !o.id.empty() && o.player == s.player; });
        if (own == scores.end())
            merged.push_back(std::move(s));
        else
            own->score = std::max(own->score, s.score);
    }
    for (Score& s : scores)
        if (!s.id.empty()) merged.push_back(std::move(s));
    std::sort(merged.begin(), merged.end(), [](const Score& a, const Score& b) {
        return a.score != b.score ? a.score > b.score : a.player < b.player;
    });
    return merged;
}

// `player` is whatever key the caller files the track under, an id or a name; ReadTrack has to be
// given the same one.
bool CloudFolder::WriteTrack(const std::string& leaderboardId, const std::string& player,
                             const std::vector<float>& track) {
    if (track.size() > kMostTrackFrames) {
        if (log_) log_("cloud folder: track of " + std::to_string(track.size()) + " frames not kept");
        return false;
    }
    std::string why;
    if (!MakePlainFolder(BoardFolder(leaderboardId), &why)) {
        if (log_) log_("cloud folder: " + why);
        return false;
    }
    // Millimetres as whole numbers: a tenth of the text of floats, and exact to read back.
    std::string text = "quorvid-track 1 " + std::to_string(track.size()) + "\n";
    text.reserve(text.size() + track.size() * 6);
    for (float y : track) {
        // Written as a negated range test so that NaN, which fails every comparison, becomes 0
        // along with heights out of range.
        if (!(y >= -kMostTrackHeight && y <= kMostTrackHeight)) y = 0;
        // A height of 1.25 is stored as "1250" and read back as 1.25.
        text += std::to_string(static_cast<long>(std::lround(y * 1000.0f)));
        text += ' ';
    }
    text += "\n";
    return WriteAtomically(BoardFolder(leaderboardId) / (SafeFileStem(player) + ".track"), text, true);
}

std::optional<std::vector<float>> CloudFolder::ReadTrack(const std::string& leaderboardId,
                                                         const std::string& player) const {
    const std::filesystem::path file = BoardFolder(leaderboardId) / (SafeFileStem(player) + ".track");
    // The longest frame is "-100000 ", 8 characters, and the 32 bytes more cover the header line
    // and the last newline.
    auto text = ReadSmallFile(file, 32 + kMostTrackFrames * 8);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::string magic;
    int version = 0;
    std::size_t frames = 0;
    auto skip = [&](const std::string& why) -> std::optional<std::vector<float>> {
        if (log_) log_("cloud folder: skipped track " + file.filename().string() + ": " + why);
        return std::nullopt;
    };
    if (!(in >> magic >> version >> frames) || magic != "quorvid-track" || version != 1)
        return skip("not a track");
    // Tested before reserve, so a false count in the header cannot ask for a huge allocation.
    if (frames > kMostTrackFrames) return skip("too long");
    std::vector<float> track;
    track.reserve(frames);
    const long most = static_cast<long>(kMostTrackHeight * 1000);
    for (std::size_t i = 0; i < frames; ++i) {
        long mm = 0;
        // A file cut short fails here as well: the number is missing, and the whole track is
        // refused rather than returned in part.
        if (!(in >> mm) || mm < -most || mm > most) return skip("damaged at frame " + std::to_string(i));
        track.push_back(static_cast<float>(mm) / 1000.0f);
    }
    return track;
}

// Returns true without writing when the stored score is at least as good: with 500 stored, 400
// changes nothing and 600 replaces the file.
bool CloudFolder::ReportScore(const std::string& leaderboardId, const std::string& player, int64_t score,
                              const std::string& playerId) {
    // (A file from before ids of this player's name is counted in with the id file by Scores.)
    for (const Score& s : Scores(leaderboardId)) {
        // With an id the name is ignored, so a renamed player is still found; without one, just
        // the rows that have no id are compared by name.
        const bool same = playerId.empty() ? s.id.empty() && s.player == player : s.id == playerId;
        if (same && s.score >= score) return true;
    }
    // The board's folder is a real folder inside the cloud folder: a link there is never followed.
    std::string why;
    if (!MakePlainFolder(BoardFolder(leaderboardId), &why)) {
        if (log_) log_("cloud folder: " + why);
        return false;
    }
    Json j{{"player", player}, {"score", score}};
    // The field is left out when there is no id, since Scores takes a file without it for one
    // named by the player's name.
    if (!playerId.empty()) j["id"] = playerId;
    return WriteAtomically(
        BoardFolder(leaderboardId) / (SafeFileStem(playerId.empty() ? player : playerId) + ".score"),
        j.dump() + "\n", true);
}

}  // namespace qv
