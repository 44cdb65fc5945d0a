#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/PreferenceTable.h"
#include "platform/store/Sha256.h"
#include "platform/store/TablePreferencesStore.h"

namespace qv {

// The desktop preferences store: one file in the save folder, read once when the store is
// made and rewritten whole by Save().
//
// File: "QVPF", version byte, 3 zero bytes, 16-byte nonce, u32 payload length, the payload
// XORed with a SHA-256 keystream (key, nonce, block counter), then HMAC-SHA256 of all before it.
// Payload: u32 entry count, then per entry a type byte, u32 key length, key bytes and value
// (little-endian int32, float bits, double bits, one bool byte, or u32 length and text bytes).
//
// Save writes a temporary file under an unpredictable name in the same folder (never through a
// link planted there), syncs it, moves the current good file to
// the backup and renames the temporary file over it, then syncs the folder. A crash at any
// moment leaves the newest or the previous complete profile in the main or the backup file.
// Opening tries the main file, then the backup; a missing, damaged or tampered file is logged
// in one line, and if neither is good the store starts empty. Bad file content never throws.
// A file that was there but could not be read (no permission, an I/O error, a failed check,
// another key) is never written over: the first save moves it aside under a name that says so,
// with the time ("prefs.dat.unreadable-20261225T084616Z"), and logs where it went; if that
// move fails, or the folder itself could not be read, the save writes nothing.
// One store object per folder at a time.
class FilePreferencesStore : public TablePreferencesStore {
  public:
    using LogLine = std::function<void(const std::string& line)>;

    // The file operations of a save, in order; KeepBackup is skipped when there is no good main file.
    enum class FileStep {
        CreateFolder,
        OpenTemp,
        WriteTemp,
        SyncTemp,
        CloseTemp,
        KeepBackup,
        ReplaceMain,
        SyncFolder
    };
    // Called before every file operation of a save (WriteTemp once per written chunk). Returning
    // false makes that operation fail as a full disk would; fault tests also crash from here.
    using FileStepHook = std::function<bool(FileStep step)>;

    // The integrity key when neither the constructor nor the environment variable gives one.
    static constexpr std::string_view kDefaultIntegrityKey = "quorvid.prefs.v1.4f1c9a7e2b";
    static constexpr const char* kIntegrityKeyVariable = "QUORVID_PREFS_KEY";
    static constexpr std::string_view kFileName = "prefs.dat";
    static constexpr std::size_t kWriteChunkBytes = 1024;

    // The key in force: `given` if not empty, else the environment variable if set and not
    // empty, else kDefaultIntegrityKey.
    static std::string ResolveIntegrityKey(std::string_view given);

    // Loads the folder's file at once. An empty integrityKey means "use the setting" (above).
    explicit FilePreferencesStore(std::filesystem::path folder, std::string_view integrityKey = {},
                                  LogLine log = {});

    bool Save() override;

    void SetFileStepHook(FileStepHook hook) { hook_ = std::move(hook); }
    // Told the reason of every save that fails (besides the log line), so the program can show it.
    void SetSaveFailureHook(LogLine hook) { failureHook_ = std::move(hook); }
    const PreferenceTable& Values() const { return current_; }

    // The file's codec on its own (fuzzing and tests): Seal wraps a payload in a complete file
    // (header, obscured payload, check); DecodeFile reads a file's bytes into `table` or says
    // what is wrong with them.
    std::string Seal(std::string_view payload) const;
    bool DecodeFile(std::string_view file, PreferenceTable& table, std::string& problem) const {
        return Decode(file, table, problem);
    }

    enum class Source { Empty, Main, Backup };
    Source LoadedFrom() const { return loadedFrom_; }
    std::filesystem::path MainPath() const { return folder_ / kFileName; }
    std::filesystem::path BackupPath() const { return folder_ / (std::string(kFileName) + ".bak"); }
    // The files found unreadable when the store was opened, not yet moved aside by a save.
    const std::vector<std::filesystem::path>& UnreadableFiles() const { return unreadable_; }

  private:
    struct ReadResult;

    void Load();
    ReadResult ReadFile(const std::filesystem::path& path) const;
    std::string Encode(const PreferenceTable& table) const;
    bool Decode(std::string_view file, PreferenceTable& table, std::string& problem) const;
    void ApplyKeystream(std::string& data, std::size_t offset, std::size_t length,
                        const std::uint8_t* nonce) const;
    bool Step(FileStep step) const { return !hook_ || hook_(step); }
    bool Fail(const std::string& what, int error);
    bool Failed(const std::string& reason);
    bool KeepUnreadableFilesAside();
    bool KeepStaleEntriesAside();
    void RemoveLeftoverTemporaries() const;
    void WriteLog(const std::string& line) const;

    std::filesystem::path folder_;
    LogLine log_;
    Sha256::Digest obscureKey_;
    Sha256::Digest checkKey_;
    FileStepHook hook_;
    LogLine failureHook_;
    Source loadedFrom_ = Source::Empty;
    // The main file on disk holds a complete profile, so a save may move it to the backup.
    bool mainGood_ = false;
    // Opening the folder itself failed and no good file was read: saving could replace a
    // profile that is still there, so every save is refused.
    bool folderUnreadable_ = false;
    std::string folderProblem_;
    std::vector<std::filesystem::path> unreadable_;
};

}  // namespace qv
