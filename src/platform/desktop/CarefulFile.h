#pragma once
// Writing files in folders that someone else may also write (a shared cloud folder, a save folder
// with planted links): a new file is made under an unpredictable name with O_CREAT|O_EXCL|
// O_NOFOLLOW, so no link laid in its place is ever followed; it is written, synced, closed and
// renamed over the target inside the same opened folder; the folder is synced last. Every step is
// checked, and a failure says which step failed on which file.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// The steps of a careful write, for tests that fail or stop a writer at each one.
enum class CarefulStep { OpenTemp, WriteTemp, SyncTemp, CloseTemp, Rename, SyncFolder };

struct CarefulWrite {
    // Called before each step (WriteTemp once per chunk); returning false fails that step as a
    // full disk would. Crash tests also end the process from here.
    std::function<bool(CarefulStep)> hook;
    // Runs once the temporary file is complete, before it replaces the target, with the folder
    // opened for *at calls; false (with `why` set) abandons the write.
    std::function<bool(int folderFd, std::string* why)> beforeRename;
    std::size_t chunkBytes = 4096;
    // The folder itself must be a real folder, not a link to one (folders inside a shared folder).
    bool refuseLinkedFolder = false;
};

// Writes `content` as `folder/name`; false with `why` ("cannot write /x/y.tmp-3f9a...: No space").
bool WriteFileCarefully(const std::filesystem::path& folder, const std::string& name,
                        std::string_view content, std::string* why, const CarefulWrite& how = {});

// Opens a folder for *at calls; with `refuseLink` a symlink in its place is refused. -1 and `why`
// on failure.
int OpenFolder(const std::filesystem::path& folder, bool refuseLink, std::string* why);

// Creates `folder` (and its parents) when missing; a symlink or a non-folder under its own name is
// refused, so nothing is ever made through a planted link.
bool MakePlainFolder(const std::filesystem::path& folder, std::string* why);

// Creates a new empty file in the opened folder under `prefix` plus an unpredictable suffix
// (O_EXCL|O_NOFOLLOW); returns its descriptor and name, or -1 with errno set.
int CreateUniqueFile(int folderFd, const std::string& prefix, std::string* name);

// The names a careful write of `name` leaves behind when it is killed mid-way.
bool IsTemporaryOf(const std::string& entry, const std::string& name);

// Moves `path` aside as "path.KIND-20261225T084616Z" (a number is added when taken), without
// following a link in its place; the new path, or empty with `why` on failure.
std::filesystem::path MoveAside(const std::filesystem::path& path, const std::string& kind, std::string* why);

}  // namespace qv
