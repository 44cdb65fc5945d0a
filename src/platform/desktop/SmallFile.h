#pragma once
// Reads a small file of the save or cloud folder whole: only a regular file, opened without
// blocking (a pipe or device under that name never hangs the game), and at most `mostBytes`.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace qv {

// Null when the file cannot be opened, is not a regular file or is larger than `mostBytes`;
// `missing` (when given) tells whether it simply does not exist.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t mostBytes,
                                         bool* missing = nullptr);

}  // namespace qv
