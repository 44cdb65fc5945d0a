/*
 * Replaces files so that the target name holds either its old content or the complete new one.
 * WriteFileCarefully opens the folder once, fills a randomly named temporary file there, syncs and
 * closes it, lets the caller's callback veto, then renames it over the target and syncs the
 * folder. The other functions prepare folders, recognise leftover temporary names and move files
 * out of the way. Failures come back as a return value plus an optional text in `why`.
 */
#include "platform/desktop/CarefulFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>

namespace qv {

namespace {

std::string Problem(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// Twelve hex digits from the system's random source: not guessable in advance by whoever can
// write the folder, unlike the process id or the time.
std::string RandomSuffix() {
    static std::random_device device;
    static std::mt19937_64 fallback(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uint64_t v = 0;
    try {
        v = (std::uint64_t{device()} << 32) ^ device();
    } catch (...) {
    }
    // If the random source throws, v is still 0 and the generator alone supplies the suffix. The
    // loop below uses the low 48 bits, four per digit.
    v ^= fallback();
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 12; ++i, v >>= 4) s += digits[v & 15];
    return s;
}

std::string AsideStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

int OpenFolder(const std::filesystem::path& folder, bool refuseLink, std::string* why) {
    const std::filesystem::path dir = folder.empty() ? "." : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (refuseLink ? O_NOFOLLOW : 0));
    if (fd < 0) {
        // Saved because lstat and building the message can change errno; it is put back before
        // returning so callers can read the cause of the failed open.
        const int error = errno;
        struct stat info {};
        if (refuseLink && ::lstat(dir.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            if (why) *why = dir.string() + " is a symbolic link, not a folder; nothing is written through it";
        } else if (why) {
            *why = Problem("cannot open the folder", dir, error);
        }
        errno = error;
    }
    return fd;
}

bool MakePlainFolder(const std::filesystem::path& folder, std::string* why) {
    struct stat info {};
    // lstat looks at the name itself, so a link is refused even when it leads to a real folder.
    if (::lstat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        if (why)
            *why = folder.string() + (S_ISLNK(info.st_mode)
                                          ? " is a symbolic link, not a folder; nothing is written through it"
                                          : " is not a folder");
        return false;
    }
    std::error_code ec;
    if (!folder.parent_path().empty() && folder.parent_path() != folder)
        std::filesystem::create_directories(folder.parent_path(), ec);
    // EEXIST is let through because another process may have just made the folder; the lstat below
    // decides whether it is acceptable. A failure to create the parents, ignored above, shows up
    // here as a failed mkdir.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (why) *why = Problem("cannot create the folder", folder, errno);
        return false;
    }
    // Someone may have laid a link there between the two calls: look again.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (why) *why = folder.string() + " is not a folder";
        return false;
    }
    return true;
}

int CreateUniqueFile(int folderFd, const std::string& prefix, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix + RandomSuffix();
        const int fd =
            ::openat(folderFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (name) *name = std::move(candidate);
            return fd;
        }
        // Only a name already taken is worth another try with a new suffix; any other error goes
        // to the caller in errno.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string prefix = name + ".tmp-";
    // The 12 is the length RandomSuffix produces, so the two must change together. For "a" the
    // prefix "a.tmp-" has 6 characters, so only entries of 18 characters starting with it match,
    // besides plain "a.tmp".
    return entry == name + ".tmp" || (entry.size() == prefix.size() + 12 && entry.rfind(prefix, 0) == 0);
}

bool WriteFileCarefully(const std::filesystem::path& folder, const std::string& name,
                        std::string_view content, std::string* why, const CarefulWrite& how) {
    auto step = [&how](CarefulStep s) { return !how.hook || how.hook(s); };
    const std::filesystem::path target = folder / name;
    auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    const int dir = OpenFolder(folder, how.refuseLinkedFolder, why);
    if (dir < 0) return false;

    if (!step(CarefulStep::OpenTemp)) {
        ::close(dir);
        return fail(Problem("cannot create a temporary file for", target, ENOSPC));
    }
    std::string tempName;
    const int fd = CreateUniqueFile(dir, name + ".tmp-", &tempName);
    if (fd < 0) {
        const int error = errno;
        ::close(dir);
        return fail(Problem("cannot create a temporary file for", target, error));
    }
    // Used only in messages; the file operations take the bare name relative to `dir`, so they
    // stay in the opened folder even if its path is changed meanwhile.
    const std::filesystem::path temp = folder / tempName;
    // Anything failing before the rename drops the temporary file; the target is untouched.
    auto abandon = [&](int file, const std::string& what, int error) {
        if (file >= 0) ::close(file);
        ::unlinkat(dir, tempName.c_str(), 0);
        ::close(dir);
        return fail(Problem(what, temp, error));
    };
    std::size_t written = 0;
    // A chunk of 0 would make write() return 0, which counts as a failure below, so it falls back
    // to 4096.
    const std::size_t chunk = how.chunkBytes ? how.chunkBytes : 4096;
    while (written < content.size()) {
        if (!step(CarefulStep::WriteTemp)) return abandon(fd, "cannot write", ENOSPC);
        const ssize_t n = ::write(fd, content.data() + written, std::min(chunk, content.size() - written));
        // An interrupted write is repeated from the same offset, and the hook is asked again for
        // that chunk.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon(fd, "cannot write", n < 0 ? errno : ENOSPC);
        // Advances by what was really written, so a short write continues where it stopped. With
        // 4096-byte chunks, 10000 bytes normally go out as 4096, 4096 and 1808; empty content
        // skips the loop and leaves an empty file.
        written += static_cast<std::size_t>(n);
    }
    if (!step(CarefulStep::SyncTemp)) return abandon(fd, "cannot sync", EIO);
    // Must come before the rename, or a crash could leave the target's name on a file whose data
    // never reached the disk.
    if (::fsync(fd) != 0) return abandon(fd, "cannot sync", errno);
    if (!step(CarefulStep::CloseTemp)) return abandon(fd, "cannot close", EIO);
    // Passes -1 so that abandon does not close the same descriptor a second time.
    if (::close(fd) != 0) return abandon(-1, "cannot close", errno);
    if (how.beforeRename) {
        std::string problem;
        if (!how.beforeRename(dir, &problem)) {
            ::unlinkat(dir, tempName.c_str(), 0);
            ::close(dir);
            return fail(problem);
        }
    }
    // rename() replaces a link in the target's place rather than writing through it.
    if (!step(CarefulStep::Rename)) return abandon(-1, "cannot rename", EIO);
    // Cleared so that a hook refusing the folder sync without setting errno is reported as EIO,
    // not as some older error.
    errno = 0;
    if (::renameat(dir, tempName.c_str(), dir, name.c_str()) != 0) return abandon(-1, "cannot rename", errno);
    // The target already has its new content here, so a false result from this step means only
    // that the rename is not confirmed on disk.
    const bool synced = step(CarefulStep::SyncFolder) && ::fsync(dir) == 0;
    if (!synced) {
        const int error = errno != 0 ? errno : EIO;
        ::close(dir);
        return fail(Problem("cannot sync the folder of", target, error));
    }
    ::close(dir);
    return true;
}

std::filesystem::path MoveAside(const std::filesystem::path& path, const std::string& kind,
                                std::string* why) {
    const std::string base = path.string() + "." + kind + "-" + AsideStamp();
    std::string aside = base;
    struct stat info {};
    // The stamp counts whole seconds, so two moves within one second want the same name; the later
    // one gets "-2", then "-3". lstat also counts a dangling link as taken.
    for (int n = 2; ::lstat(aside.c_str(), &info) == 0; ++n) aside = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        const int error = errno;
        if (why) *why = Problem("cannot move aside", path, error);
        errno = error;
        return {};
    }
    return aside;
}

}  // namespace qv
