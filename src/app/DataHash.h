#pragma once
// A fingerprint of a data folder: SHA-256 over every file's path (relative, sorted) and bytes, but
// for fonts.json, which only says where this installation keeps its fonts.
// A recording carries the fingerprint of the data it was played on, so a replay on other data is
// told apart from one that went differently.
#include <filesystem>
#include <string>

namespace qv {

// Hexadecimal; empty when the folder cannot be read.
std::string DataFolderHash(const std::filesystem::path& folder);

}  // namespace qv
