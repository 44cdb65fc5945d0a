#include "platform/desktop/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/desktop/CarefulFile.h"

namespace qv {

FolderLock::Result FolderLock::Take(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock,
                                    std::string* why) {
#ifdef __EMSCRIPTEN__
    // One page owns the browser's storage; there is no other program to keep out.
    (void)folder;
    (void)why;
    lock.reset(new FolderLock(-1));
    return Result::Taken;
#endif
    if (!MakePlainFolder(folder, why)) return Result::Failed;
    const std::filesystem::path file = folder / kFileName;
    // Never through a link, never truncated: the file only carries the lock.
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        if (why) *why = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::Busy;
        if (why) *why = "cannot lock " + file.string() + ": " + std::strerror(error);
        return Result::Failed;
    }
    lock.reset(new FolderLock(fd));
    return Result::Taken;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace qv
