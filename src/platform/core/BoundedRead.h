#pragma once
// Reading what the game did not write itself with bounds: only a regular file (a pipe or device
// under that name never hangs the game, /dev/zero never fills memory), at most so many bytes, and
// JSON no deeper than a small bound, checked right after parsing and before anything copies,
// dumps or walks the document recursively.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace qv {

using Json = nlohmann::json;

// Far above any file of the game; the bound on data, scripts and replays.
constexpr std::size_t kMostReadBytes = 32u << 20;
// Far above the deepest file of the game (a template's children nest a few levels).
constexpr int kMostJsonDepth = 64;

// The file's bytes, or null with `why` ("is not a regular file", "is larger than 32 MiB");
// `missing` tells whether it does not exist. With `followLinks` false a link is refused.
std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t mostBytes,
                                           std::string* why = nullptr, bool* missing = nullptr,
                                           bool followLinks = true);

// Whether anything stands under the name, a link to nothing included: a data file that is there
// but cannot be read is a fault, while one that is not there at all may be optional.
bool NamePresent(const std::filesystem::path& file);

// The nesting depth of a document (a scalar is 0, [] is 1), counted without recursion.
int JsonDepth(const Json& j);
inline bool WithinDepth(const Json& j, int mostDepth = kMostJsonDepth) { return JsonDepth(j) <= mostDepth; }

}  // namespace qv
