/*
 * Hands the caller's size limit and `missing` flag to the bounded reader, which does the work.
 */
#include "platform/desktop/SmallFile.h"

#include "platform/core/BoundedRead.h"

namespace qv {

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t mostBytes,
                                         bool* missing) {
    return ReadBoundedFile(file, mostBytes, nullptr, missing, false);
}

}  // namespace qv
