#pragma once
// One program per save folder: an advisory lock (flock) on "quorvid.lock" in the folder, held for
// the program's life and dropped by the system when it ends, however it ends. A second program on
// the same folder would save over the first one's profile with its own.
#include <filesystem>
#include <memory>
#include <string>

namespace qv {

class FolderLock {
  public:
    static constexpr const char* kFileName = "quorvid.lock";
    enum class Result { Taken, Busy, Failed };

    // Creates the folder if needed and takes its lock without waiting. Busy: another program holds
    // it; Failed: the lock file cannot be made (`why` says why).
    static Result Take(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock,
                       std::string* why);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace qv
