#pragma once
// The program's log on disk: every line of the game's log, appended as it is written, so what
// went wrong (a failed save, a damaged profile) survives the process. The file lives in the save
// folder; when a new sitting opens it, the previous sitting's file is kept beside it under the
// previous name. The file never grows past its cap: when a line would pass it, the older half of
// the file goes and a line says so.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace qv {

class LogFile {
  public:
    static constexpr const char* kFileName = "quorvid.log";
    static constexpr const char* kPreviousFileName = "quorvid.previous.log";
    static constexpr std::size_t kDefaultCapBytes = 1u << 20;

    // Opens FOLDER/quorvid.log afresh, moving an earlier one to FOLDER/quorvid.previous.log.
    // Lines also go to standard error when `echo` is set. When the file cannot be opened (no
    // folder, not a regular file) the log keeps going without it and problem() says why.
    LogFile(const std::filesystem::path& folder, bool echo, std::size_t capBytes = kDefaultCapBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void Write(const std::string& line);

    bool open() const { return fd_ >= 0; }
    const std::string& problem() const { return problem_; }
    std::filesystem::path path() const { return path_; }

  private:
    void DropOlderHalf();

    std::filesystem::path path_;
    bool echo_ = false;
    std::size_t cap_ = kDefaultCapBytes;
    std::size_t size_ = 0;
    int fd_ = -1;
    std::string problem_;
};

}  // namespace qv
