#pragma once
// The tags the game's objects carry in the data (an object's "tag") and the game compares.
#include <string_view>

namespace qv::tags {

inline constexpr std::string_view Player = "Player";
// The line behind the creature: world objects that reach it leave the run.
inline constexpr std::string_view EndLine = "EndLine";
inline constexpr std::string_view EnemyProjectile = "EnemyProjectile";
inline constexpr std::string_view Edible = "Edible";
inline constexpr std::string_view ObjectPoolEdible = "ObjectPoolEdible";
inline constexpr std::string_view Hazard = "Hazard";
inline constexpr std::string_view Box = "Box";
inline constexpr std::string_view AirSupport = "AirSupport";

}  // namespace qv::tags
