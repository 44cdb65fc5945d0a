/*
 * Reads whole files into memory under a size limit and measures how deep parsed JSON nests.
 * ReadBoundedFile opens first and then examines the open descriptor, so the type and size it
 * checks belong to the file it reads, even if the name is replaced meanwhile. A refusal returns
 * null with a reason that leaves out the path.
 */
#include "platform/core/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace qv {

namespace {

// Uses a larger unit only when it divides evenly: 2048 gives "2 KiB", 1536 gives "1536 bytes".
std::string Size(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t mostBytes,
                                           std::string* why, bool* missing, bool followLinks) {
    if (missing) *missing = false;
    auto fail = [why](std::string text) -> std::optional<std::string> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting, before fstat can refuse
    // it.
    const int fd =
        ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        // Here the name exists and only its target is gone, so `missing` stays false.
        if (error == ENOENT && ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return fail("is a link to a file that does not exist");
        if (missing) *missing = error == ENOENT;
        if (error == ELOOP && !followLinks) return fail("is a symbolic link, not a regular file");
        return fail(std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "is a folder, not a regular file" : "is not a regular file");
    }
    if (static_cast<std::size_t>(st.st_size) > mostBytes) {
        ::close(fd);
        return fail("is larger than " + Size(mostBytes));
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    // One read may return fewer bytes than asked for, so it repeats until the size is reached or
    // the file ends.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail(std::string("cannot be read (") + std::strerror(error) + ")");
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank since fstat ends early and loses the unread zero bytes; one that grew is
    // cut at the old size.
    text.resize(got);
    return text;
}

bool NamePresent(const std::filesystem::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

// Keeps its own list of nodes with their parent's depth: for {"a": [1]} the object counts 1 and
// the array 2, so the result is 2.
int JsonDepth(const Json& j) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> todo{{&j, 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (!node->is_structured()) continue;
        ++depth;
        if (depth > deepest) deepest = depth;
        for (const Json& child : *node)
            if (child.is_structured()) todo.emplace_back(&child, depth);
    }
    return deepest;
}

}  // namespace qv
