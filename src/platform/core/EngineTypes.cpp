/*
 * Registers the four physics component types: two collider shapes, the body and the effector.
 */
#include "platform/core/EngineTypes.h"

#include "platform/physics/Physics2D.h"

namespace qv {

void RegisterEngineTypes() {
    RegisterType<CircleCollider2D>();
    RegisterType<BoxCollider2D>();
    RegisterType<Rigidbody2D>();
    RegisterType<PointEffector2D>();
}

}  // namespace qv
