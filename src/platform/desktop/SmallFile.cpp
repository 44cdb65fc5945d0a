/*
 * Opens the file, checks type and size on the open descriptor, then reads up to that size, so the
 * limit bounds both the allocation and the read.
 */
#include "platform/desktop/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qv {

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t mostBytes,
                                         bool* missing) {
    if (missing) *missing = false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Another failure, such as denied access, leaves this false, so a caller can tell it from
        // absence.
        if (missing) *missing = errno == ENOENT;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > mostBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Drops the unfilled tail when the file shrank after fstat.
    text.resize(got);
    return text;
}

}  // namespace qv
