#pragma once
// The reflected state of the world as JSON: what the driver's dump prints and what the replay
// digest hashes. Private state is included; nothing here changes the world.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace qv {

Json DumpComponent(const Component& c);
Json DumpObject(const GameObject& go);
// Every live object in creation order, with the active scene's index.
Json DumpScene(const Engine& engine);
// Static fields of every registered type: {"GameManager": {"gameStart": false}, ...}.
Json DumpStatics();

uint64_t Fnv1a64(std::string_view bytes);
// FNV-1a 64 over the canonical text of the scene and the statics, as 16 hex digits.
std::string StateDigest(const Engine& engine);

}  // namespace qv
