#pragma once
// Bounds on the counts in scenes and templates, far above what the game's data holds (a few
// dozen of each), so that a damaged file is refused at once with its place instead of taking
// minutes or all memory. docs/data-ranges.md lists them.
#include <cstddef>

namespace qv {

// Objects nest at most this deep in one build (children and template copies together).
constexpr int kMaxObjectDepth = 64;
// Components of one object.
constexpr std::size_t kMostComponents = 64;
// Children of one object, and objects of one scene.
constexpr std::size_t kMostChildren = 1000;
// Entries of any one array in a component's field.
constexpr std::size_t kMostArrayEntries = 10000;
// Objects one file builds, with all its template copies.
constexpr std::size_t kMostObjectsBuilt = 100000;

}  // namespace qv
