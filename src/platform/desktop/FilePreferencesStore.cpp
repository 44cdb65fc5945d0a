/*
 * Keeps the preference table in memory and stores it as one sealed binary file with a backup
 * beside it. The constructor derives two keys and loads the main file, or the backup when the main
 * one is not good. Save encodes the whole table, moves aside whatever unreadable things are in the
 * way, writes a temporary file, renames the good main file to the backup and then the temporary to
 * main. The flag mainGood_ ties loading and saving together: it says whether the main file may
 * replace the backup.
 */
#include "platform/desktop/FilePreferencesStore.h"

#include "platform/desktop/CarefulFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <system_error>
#include <type_traits>

namespace qv {

namespace {

constexpr std::string_view kMagic = "QVPF";
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kNonceBytes = 16;
// Layout: magic at 0, version at 4, three zero bytes, nonce at 8, payload length at 24, payload
// from 28. With the 32 check bytes at the end, the smallest size Decode accepts for inspection is
// 60 bytes.
constexpr std::size_t kHeaderBytes = 4 + 4 + kNonceBytes + 4;
constexpr std::size_t kCheckBytes = Sha256::kDigestSize;
// Far above any profile; guards the allocation when a damaged file claims a huge size.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Encode writes the variant's index as the type byte, so these numbers must match the order of the
// variant's alternatives. Renumbering them would make stored files read wrongly.
enum class ValueType : std::uint8_t { Int = 0, Float = 1, Double = 2, Bool = 3, Text = 4 };

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::uint32_t ReadU32(const char* p) {
    std::uint32_t v = 0;
    // The cast to an unsigned byte comes first because char may be signed; a byte of 0x80 or more
    // would otherwise spread its sign over the higher bits.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(p[i])} << (8 * i);
    return v;
}

std::uint64_t ReadU64(const char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(p[i])} << (8 * i);
    return v;
}

// Bounds-checked reader over the decoded payload.
class Reader {
  public:
    explicit Reader(std::string_view data) : data_(data) {}
    bool Take(std::size_t n, const char*& out) {
        // Compared by subtraction, since pos_ is never past the end and the difference cannot
        // wrap, while pos_ + n could for a huge n. On failure the position stays where it was.
        if (data_.size() - pos_ < n) return false;
        out = data_.data() + pos_;
        pos_ += n;
        return true;
    }
    bool U8(std::uint8_t& v) {
        const char* p;
        if (!Take(1, p)) return false;
        v = static_cast<std::uint8_t>(*p);
        return true;
    }
    bool U32(std::uint32_t& v) {
        const char* p;
        if (!Take(4, p)) return false;
        v = ReadU32(p);
        return true;
    }
    bool U64(std::uint64_t& v) {
        const char* p;
        if (!Take(8, p)) return false;
        v = ReadU64(p);
        return true;
    }
    bool Text(std::string& v) {
        std::uint32_t length;
        const char* p;
        // The length is held against the bytes left before anything is copied, so a false length
        // of four billion fails here without an allocation.
        if (!U32(length) || !Take(length, p)) return false;
        v.assign(p, length);
        return true;
    }
    bool AtEnd() const { return pos_ == data_.size(); }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// Syncing a file does not by itself make its directory entry lasting; the folder has to be synced
// as well.
bool SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool ConstantTimeEqual(const char* a, const std::uint8_t* b, std::size_t n) {
    std::uint8_t diff = 0;
    // Goes through every byte and gathers the differences, so the time taken does not tell where
    // the first one is.
    for (std::size_t i = 0; i < n; ++i) diff |= static_cast<std::uint8_t>(a[i]) ^ b[i];
    return diff == 0;
}

std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void FillNonce(std::uint8_t* nonce) {
    // The nonce only varies the keystream between saves; it need not be secret.
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // random_device may throw where no source is available; the clock's value alone seeds the
    // generator then.
    try {
        std::random_device device;
        seed ^= (std::uint64_t{device()} << 32) | device();
    } catch (...) {
    }
    std::mt19937_64 mix(seed);
    // Fills eight bytes a round, so kNonceBytes must stay a multiple of 8.
    for (std::size_t i = 0; i < kNonceBytes; i += 8) {
        const std::uint64_t v = mix();
        for (std::size_t j = 0; j < 8; ++j) nonce[i + j] = static_cast<std::uint8_t>(v >> (8 * j));
    }
}

}  // namespace

// Missing and Damaged are kept apart because Load treats them differently: a missing file is
// normal at a first start, while a damaged one must be moved aside before the next save.
struct FilePreferencesStore::ReadResult {
    enum class Kind { Missing, Damaged, Good } kind = Kind::Missing;
    std::string problem;
    PreferenceTable table;
};

// The first of these that is not empty wins: the argument, the environment variable, the built-in
// default. A file sealed under one key fails the check under another, so changing the setting
// makes existing files unreadable.
std::string FilePreferencesStore::ResolveIntegrityKey(std::string_view given) {
    if (!given.empty()) return std::string(given);
    const char* fromEnvironment = std::getenv(kIntegrityKeyVariable);
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return std::string(kDefaultIntegrityKey);
}

FilePreferencesStore::FilePreferencesStore(std::filesystem::path folder, std::string_view integrityKey,
                                           LogLine log)
    : folder_(std::move(folder)), log_(std::move(log)) {
    const std::string key = ResolveIntegrityKey(integrityKey);
    // Separate keys for obscuring and for the check, both derived from the one setting.
    obscureKey_ = Sha256::Hmac(key, "quorvid prefs obscure");
    // Both keys must be ready before Load, which needs them to check and decode the files.
    checkKey_ = Sha256::Hmac(key, "quorvid prefs check");
    Load();
}

void FilePreferencesStore::WriteLog(const std::string& line) const {
    if (log_) log_(line);
}

// Each 32-byte block of the stream is the SHA-256 of the key, the nonce and the block number; 70
// bytes take blocks 0, 1 and 2, the last for 6 bytes. XOR undoes itself, so Seal and Decode share
// this method. The stream starts at block 0 wherever offset points, which lets Seal work inside
// the file and Decode on a bare payload.
void FilePreferencesStore::ApplyKeystream(std::string& data, std::size_t offset, std::size_t length,
                                          const std::uint8_t* nonce) const {
    for (std::size_t block = 0; block * Sha256::kDigestSize < length; ++block) {
        Sha256 sha;
        sha.Update(obscureKey_);
        sha.Update(std::span<const std::uint8_t>(nonce, kNonceBytes));
        std::array<std::uint8_t, 8> counter;
        for (int i = 0; i < 8; ++i) counter[i] = static_cast<std::uint8_t>(std::uint64_t{block} >> (8 * i));
        sha.Update(counter);
        const Sha256::Digest stream = sha.Final();
        const std::size_t start = block * Sha256::kDigestSize;
        const std::size_t end = std::min(length, start + Sha256::kDigestSize);
        for (std::size_t i = start; i < end; ++i) data[offset + i] ^= static_cast<char>(stream[i - start]);
    }
}

// The payload is a count, then for each entry a type byte, the key's length, the key and the
// value. One int under the key "gold" takes 4 + 1 + 4 + 4 + 4 = 17 bytes, and the sealed file 77.
// Decode must read the fields in this same order.
std::string FilePreferencesStore::Encode(const PreferenceTable& table) const {
    std::string payload;
    PutU32(payload, static_cast<std::uint32_t>(table.Entries().size()));
    for (const auto& [key, value] : table.Entries()) {
        payload.push_back(static_cast<char>(value.index()));
        PutU32(payload, static_cast<std::uint32_t>(key.size()));
        payload += key;
        std::visit(
            [&payload](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    PutU32(payload, static_cast<std::uint32_t>(v));
                } else if constexpr (std::is_same_v<T, float>) {
                    // The bits are stored, not a decimal text, so the value comes back exactly.
                    PutU32(payload, std::bit_cast<std::uint32_t>(v));
                } else if constexpr (std::is_same_v<T, double>) {
                    PutU64(payload, std::bit_cast<std::uint64_t>(v));
                } else if constexpr (std::is_same_v<T, bool>) {
                    payload.push_back(v ? 1 : 0);
                } else {
                    PutU32(payload, static_cast<std::uint32_t>(v.size()));
                    payload += v;
                }
            },
            value);
    }
    return Seal(payload);
}

std::string FilePreferencesStore::Seal(std::string_view payload) const {
    std::uint8_t nonce[kNonceBytes];
    FillNonce(nonce);
    std::string file;
    file.reserve(kHeaderBytes + payload.size() + kCheckBytes);
    file += kMagic;
    file.push_back(static_cast<char>(kVersion));
    file.append(3, '\0');
    file.append(reinterpret_cast<const char*>(nonce), kNonceBytes);
    PutU32(file, static_cast<std::uint32_t>(payload.size()));
    file += payload;
    ApplyKeystream(file, kHeaderBytes, payload.size(), nonce);
    // Computed after the payload is obscured and over the header too, so a changed version, nonce
    // or length fails the check as a changed payload does.
    const Sha256::Digest check = Sha256::Hmac(checkKey_, Bytes(file));
    file.append(reinterpret_cast<const char*>(check.data()), check.size());
    return file;
}

bool FilePreferencesStore::Decode(std::string_view file, PreferenceTable& table, std::string& problem) const {
    // This test comes first because the reads of the magic, version and length below rely on the
    // header being there.
    if (file.size() < kHeaderBytes + kCheckBytes) {
        problem = "too short (" + std::to_string(file.size()) + " bytes)";
        return false;
    }
    if (file.substr(0, kMagic.size()) != kMagic) {
        problem = "bad magic";
        return false;
    }
    if (static_cast<std::uint8_t>(file[4]) != kVersion) {
        problem = "unknown version " + std::to_string(static_cast<std::uint8_t>(file[4]));
        return false;
    }
    const std::size_t payloadLength = ReadU32(file.data() + kHeaderBytes - 4);
    // The size must match exactly, so a file cut short and one with bytes added are both refused.
    if (file.size() != kHeaderBytes + payloadLength + kCheckBytes) {
        problem = "bad length (" + std::to_string(file.size()) + " bytes, header says " +
                  std::to_string(kHeaderBytes + payloadLength + kCheckBytes) + ")";
        return false;
    }
    const std::string_view body = file.substr(0, kHeaderBytes + payloadLength);
    // The check is verified before the payload is decoded, so altered content does not reach the
    // parser.
    const Sha256::Digest expected = Sha256::Hmac(checkKey_, Bytes(body));
    if (!ConstantTimeEqual(file.data() + body.size(), expected.data(), kCheckBytes)) {
        problem = "bad check (altered, or written with another key)";
        return false;
    }

    std::string payload(file.substr(kHeaderBytes, payloadLength));
    // The nonce lies at offset 8, after the magic, the version and the three zero bytes.
    ApplyKeystream(payload, 0, payloadLength, reinterpret_cast<const std::uint8_t*>(file.data() + 8));
    Reader in(payload);
    std::uint32_t count;
    bool ok = in.U32(count);
    // The count is not used to reserve memory; a false one ends the loop at the first entry that
    // cannot be read.
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        std::uint8_t type;
        std::string key;
        ok = in.U8(type) && in.Text(key);
        if (!ok) break;
        std::uint32_t u32;
        std::uint64_t u64;
        std::uint8_t u8;
        std::string text;
        switch (static_cast<ValueType>(type)) {
            case ValueType::Int:
                // The value passes through unsigned and back with its bits kept: -1 is stored as
                // four FF bytes and reads as -1 again.
                if ((ok = in.U32(u32))) table.Set(key, static_cast<std::int32_t>(u32));
                break;
            case ValueType::Float:
                if ((ok = in.U32(u32))) table.Set(key, std::bit_cast<float>(u32));
                break;
            case ValueType::Double:
                if ((ok = in.U64(u64))) table.Set(key, std::bit_cast<double>(u64));
                break;
            case ValueType::Bool:
                // Encode writes 0 or 1 for a bool, so another byte means the content is not what
                // it should be.
                if ((ok = in.U8(u8) && u8 <= 1)) table.Set(key, u8 == 1);
                break;
            case ValueType::Text:
                if ((ok = in.Text(text))) table.Set(key, std::move(text));
                break;
            default:
                ok = false;
        }
    }
    // Bytes left after the last entry are refused as well. The table is cleared because entries
    // read before the fault are already in it.
    if (!ok || !in.AtEnd()) {
        // Only a writer holding the key can get here: a bug or a different format, not a crash.
        problem = "bad content";
        table.Clear();
        return false;
    }
    return true;
}

FilePreferencesStore::ReadResult FilePreferencesStore::ReadFile(const std::filesystem::path& path) const {
    // Each problem reads as the rest of a sentence that begins with the file's name.
    ReadResult result;
    // Non-blocking, so a FIFO or a device in the profile's place cannot stall the start; only a
    // regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    // ENOENT leaves the kind at Missing. O_NOFOLLOW makes open fail with ELOOP when the path
    // itself is a symbolic link.
    if (fd < 0) {
        if (errno == ELOOP) {
            result.kind = ReadResult::Kind::Damaged;
            result.problem = "is a symbolic link, not a regular file";
        } else if (errno != ENOENT) {
            result.kind = ReadResult::Kind::Damaged;
            result.problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
        }
        return result;
    }
    // From here each early return means Damaged; a successful Decode alone changes it to Good.
    result.kind = ReadResult::Kind::Damaged;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.problem = "not a regular file";
        ::close(fd);
        return result;
    }
    std::string data;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any data arrives; that is no fault of the file,
        // so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        // Tested after each piece of at most 16 KiB, so memory stays bounded even if the file
        // grows while it is read.
        if (data.size() > kMaxFileBytes) {
            result.problem = "is too large";
            ::close(fd);
            return result;
        }
    }
    ::close(fd);
    if (Decode(data, result.table, result.problem)) {
        result.kind = ReadResult::Kind::Good;
    } else {
        // Decode's problems lack the verb, so "bad magic" becomes "is bad magic" to fit the log
        // line.
        result.problem = "is " + result.problem;
    }
    return result;
}

void FilePreferencesStore::Load() {
    using Kind = ReadResult::Kind;
    int folderError = 0;
    // The folder is opened just to learn whether it can be read. An error other than ENOENT is
    // remembered and the files are still tried, since a folder that may not be listed can still
    // let its files be opened.
    if (const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::close(dir);
    } else {
        folderError = errno;
        if (folderError == ENOENT) return;  // first start: no folder yet
    }
    ReadResult main = ReadFile(MainPath());
    if (main.kind == Kind::Good) {
        current_ = std::move(main.table);
        loadedFrom_ = Source::Main;
        mainGood_ = true;
        return;
    }
    // Read only when the main file is not good, so a bad backup beside a good main file goes
    // unnoticed here.
    ReadResult backup = ReadFile(BackupPath());
    if (folderError != 0 && backup.kind != Kind::Good) {
        // Nothing can be told about what the folder holds, so nothing may be written into it.
        folderUnreadable_ = true;
        folderProblem_ = std::strerror(folderError);
        WriteLog("preferences folder " + folder_.string() + " cannot be read (" + folderProblem_ +
                 "); starting empty, and nothing will be saved there");
        return;
    }
    if (main.kind == Kind::Missing && backup.kind == Kind::Missing) return;  // first start

    if (main.kind == Kind::Damaged) unreadable_.push_back(MainPath());
    if (backup.kind == Kind::Damaged) unreadable_.push_back(BackupPath());
    std::string line = "preferences file " + MainPath().string() + " " +
                       (main.kind == Kind::Missing ? std::string("is missing") : main.problem);
    // mainGood_ stays false in this case, so the next save does not rename the bad main file over
    // the backup that was just loaded.
    if (backup.kind == Kind::Good) {
        current_ = std::move(backup.table);
        loadedFrom_ = Source::Backup;
        line += "; using the backup";
    } else if (backup.kind == Kind::Missing) {
        line += "; no backup, starting empty";
    } else {
        line += "; the backup " + backup.problem + " too, starting empty";
    }
    if (!unreadable_.empty()) line += " (the unreadable file is kept aside at the next save)";
    WriteLog(line);
}

// Entries leave the list one by one as they are dealt with, so after a failure the next save goes
// on with those that remain.
bool FilePreferencesStore::KeepUnreadableFilesAside() {
    while (!unreadable_.empty()) {
        const std::filesystem::path& path = unreadable_.front();
        std::string why;
        const std::filesystem::path aside = MoveAside(path, "unreadable", &why);
        if (aside.empty()) {
            const int error = errno;
            // ENOENT means the file has gone since it was loaded, so there is nothing left to
            // keep.
            if (error != ENOENT)
                return Fail("cannot keep the unreadable file " + path.string() + " aside", error);
        } else {
            WriteLog("preferences file " + path.string() + " could not be read; kept aside as " +
                     aside.string());
        }
        // path refers to the front element and must not be used after this.
        unreadable_.erase(unreadable_.begin());
    }
    return true;
}

bool FilePreferencesStore::KeepStaleEntriesAside() {
    // Something that is not a plain file where the store's files go (a folder left at the old
    // temporary name, a folder or link at the backup's) would make every save fail for good.
    const std::filesystem::path legacyTemp = folder_ / (std::string(kFileName) + ".tmp");
    for (const std::filesystem::path& path : {legacyTemp, BackupPath(), MainPath()}) {
        // A good main file was read as a regular file or written by Save, so it needs no look.
        if (path == MainPath() && mainGood_) continue;
        struct stat info {};
        // lstat looks at a link itself, not at its target, so a link counts as not regular. A path
        // that does not exist is passed over.
        if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) continue;
        std::string why;
        const std::filesystem::path aside = MoveAside(path, "unreadable", &why);
        if (aside.empty()) return Fail("cannot keep " + path.string() + " (not a regular file) aside", errno);
        WriteLog("preferences file " + path.string() + " is not a regular file; kept aside as " +
                 aside.string());
    }
    return true;
}

void FilePreferencesStore::RemoveLeftoverTemporaries() const {
    // Temporaries of saves that were cut short (a crash, a kill); one program per folder holds its
    // lock, so none of them is being written now.
    std::error_code ec;
    // Errors end the walk without a report: the save has already succeeded, and leftovers can go
    // at a later one.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!IsTemporaryOf(entry, std::string(kFileName))) continue;
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(it->path().c_str());
    }
}

// Returns false, as Failed does, so a caller can report and leave in one statement.
bool FilePreferencesStore::Fail(const std::string& what, int error) {
    return Failed(what + ": " + std::strerror(error));
}

bool FilePreferencesStore::Failed(const std::string& reason) {
    WriteLog("preferences save failed: " + reason);
    if (failureHook_) failureHook_(reason);
    return false;
}

bool FilePreferencesStore::Save() {
    // The table in memory started empty without knowing what the folder holds, so saving it could
    // replace a real profile.
    if (folderUnreadable_) {
        return Failed("the folder " + folder_.string() + " could not be read (" + folderProblem_ +
                      "), so nothing is written over what it may hold");
    }
    const std::string file = Encode(current_);

    // When Step refuses, the save fails here as if the disk were full, before anything is touched.
    if (!Step(FileStep::CreateFolder)) return Fail("cannot create folder " + folder_.string(), ENOSPC);
    std::error_code ec;
    // True means a folder was created, so its entry in the parent is synced. False without an
    // error means it was already there.
    if (std::filesystem::create_directories(folder_, ec)) {
        SyncDirectory(folder_.parent_path().empty() ? "." : folder_.parent_path());
    } else if (ec) {
        return Fail("cannot create folder " + folder_.string(), ec.value());
    }

    // Both moves come before the write, because its renames would replace an unreadable file, or
    // fail on a folder in the way.
    if (!KeepUnreadableFilesAside()) return false;
    if (!KeepStaleEntriesAside()) return false;

    CarefulWrite how;
    how.chunkBytes = kWriteChunkBytes;
    // Passes the writer's steps on under the store's own step names; a false answer from Step goes
    // back to the writer.
    how.hook = [this](CarefulStep step) {
        switch (step) {
            case CarefulStep::OpenTemp:
                return Step(FileStep::OpenTemp);
            case CarefulStep::WriteTemp:
                return Step(FileStep::WriteTemp);
            case CarefulStep::SyncTemp:
                return Step(FileStep::SyncTemp);
            case CarefulStep::CloseTemp:
                return Step(FileStep::CloseTemp);
            case CarefulStep::Rename:
                return Step(FileStep::ReplaceMain);
            case CarefulStep::SyncFolder:
                return Step(FileStep::SyncFolder);
        }
        return true;
    };
    // The current good file becomes the backup; until the next rename the backup is what loads.
    // Whichever rename reaches the disk first, every outcome leaves a complete profile in the
    // main or the backup file, so one folder sync at the end is enough.
    how.beforeRename = [this](int dir, std::string* why) {
        // Without a good main file there is nothing to back up, and the existing backup must stay:
        // it may be the one complete profile.
        if (!mainGood_) return true;
        const std::string main(kFileName), backup = main + ".bak";
        // Gives the message an error to name when Step refuses and renameat is not called.
        errno = EIO;
        if (!Step(FileStep::KeepBackup) || ::renameat(dir, main.c_str(), dir, backup.c_str()) != 0) {
            *why = "cannot keep backup " + BackupPath().string() + ": " + std::strerror(errno);
            return false;
        }
        // The main name is free now. If the coming rename fails, the next save must not try to
        // back up a file that is no longer there.
        mainGood_ = false;
        return true;
    };
    std::string why;
    const bool renamed = WriteFileCarefully(folder_, std::string(kFileName), file, &why, how);
    if (!renamed) {
        // A failure after the rename (the folder sync) still leaves the new file in place.
        struct stat info {};
        // The start of the message is what tells a failed folder sync from earlier failures, so it
        // must match the writer's wording. With mainGood_ set, the next save backs up the new
        // file, though this one still reports failure.
        if (::lstat(MainPath().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            why.rfind("cannot sync the folder", 0) == 0)
            mainGood_ = true;
        return Failed(why);
    }
    mainGood_ = true;
    RemoveLeftoverTemporaries();
#ifdef __EMSCRIPTEN__
    // In a browser the folder lives in memory; the page copies it to its lasting storage.
    EM_ASM(if (Module.persistSaves) Module.persistSaves(););
#endif
    return true;
}

}  // namespace qv
