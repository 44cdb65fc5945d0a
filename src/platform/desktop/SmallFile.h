#pragma once
// Reads a small file of the save or cloud folder whole through the bounded reader: only a regular
// file, never through a symbolic link, opened without blocking, and at most `mostBytes`.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace qv {

// Null when the file cannot be opened, is a link, is not a regular file or is larger than
// `mostBytes`; `missing` (when given) tells whether it simply does not exist.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t mostBytes,
                                         bool* missing = nullptr);

}  // namespace qv
