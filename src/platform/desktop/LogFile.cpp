/*
 * Keeps a log in one file descriptor that stays open for the object's life. The constructor moves
 * the earlier file aside and opens an empty one; if that fails, fd_ stays at -1 and Write only
 * echoes. Write tracks the bytes written in size_ and calls DropOlderHalf before a line would pass
 * cap_.
 */
#include "platform/desktop/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qv {

namespace {
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A signal can interrupt write before a byte is taken; that is retried, not counted as a
        // failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool IsRegularOrMissing(const std::filesystem::path& p) {
    struct stat info {};
    // lstat looks at a link itself and not at its target, so a symbolic link fails the test below.
    if (::lstat(p.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}
}  // namespace

LogFile::LogFile(const std::filesystem::path& folder, bool echo, std::size_t capBytes)
    : path_(folder / kFileName), echo_(echo), cap_(capBytes < 256 ? 256 : capBytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        problem_ = "cannot create " + folder.string() + ": " + ec.message();
        return;
    }
    const std::filesystem::path previous = folder / kPreviousFileName;
    if (!IsRegularOrMissing(path_) || !IsRegularOrMissing(previous)) {
        problem_ = path_.string() + " or " + previous.string() + " is not a regular file";
        return;
    }
    // rename replaces an older previous file, so at most one earlier sitting is kept. It runs
    // before the open because O_TRUNC would empty the earlier log in place.
    if (std::filesystem::exists(path_, ec)) std::filesystem::rename(path_, previous, ec);
    // Non-blocking and not following links, so nothing but a plain file is ever written.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd_ < 0) {
        problem_ = "cannot open " + path_.string() + ": " + std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem_ = path_.string() + " is not a regular file";
        ::close(fd_);
        fd_ = -1;
    }
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

void LogFile::Write(const std::string& line) {
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (fd_ < 0) return;
    std::string text = line;
    text += '\n';
    // With the smallest cap, 256, a 200-character line makes 201 bytes, over the limit of 128, and
    // is cut to 124 bytes plus the four of the ending, again 128. The floor of 256 also keeps the
    // subtraction from wrapping.
    if (text.size() > cap_ / 2) text = text.substr(0, cap_ / 2 - 4) + "...\n";
    if (size_ + text.size() > cap_) DropOlderHalf();
    // DropOlderHalf closes the file when its rewrite fails, hence the second look at fd_.
    if (fd_ < 0 || !WriteAll(fd_, text.data(), text.size())) return;
    size_ += text.size();
}

// Keeps the newer half of the file, from a line start, behind a line saying lines were dropped.
void LogFile::DropOlderHalf() {
    std::vector<char> data(size_);
    std::size_t got = 0;
    while (got < size_) {
        const ssize_t n = ::pread(fd_, data.data() + got, size_ - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    std::size_t from = got / 2;
    while (from < got && data[from - 1] != '\n') ++from;
    const std::string marker = "(earlier lines of this sitting dropped: the log is capped at " + std::to_string(cap_) + " bytes)\n";
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0 || !WriteAll(fd_, marker.data(), marker.size()) ||
        !WriteAll(fd_, data.data() + from, got - from)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = marker.size() + (got - from);
}

}  // namespace qv
