#pragma once

namespace qv {

// Registers the component types of physics/: the physics shapes, bodies and force fields. Called from the
// program's one list (app/Registration.cpp); safe to call more than once.
void RegisterPhysicsTypes();

}  // namespace qv
