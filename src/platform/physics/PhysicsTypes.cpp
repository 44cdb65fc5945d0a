/*
 * Hands the 2D physics component types to RegisterType, one call for each type.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/Physics2D.h"

namespace qv {

void RegisterPhysicsTypes() {
    RegisterType<CircleCollider2D>();
    RegisterType<BoxCollider2D>();
    RegisterType<Rigidbody2D>();
    RegisterType<PointEffector2D>();
}

}  // namespace qv
