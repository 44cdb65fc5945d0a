#include "app/Registration.h"

#include "platform/Physics2D.h"

namespace qv {

void RegisterAllTypes() {
    // Engine types.
    RegisterType<CircleCollider2D>();
    RegisterType<BoxCollider2D>();
    RegisterType<Rigidbody2D>();
    RegisterType<PointEffector2D>();

    // PRESENTATION TYPES: call qv::RegisterPresentationTypes() (platform/PresentationTypes.h)
    // here once the drawing and interface models are on main.

    // DEMO TYPES: call qv::demo::RegisterDemoComponents() (app/DemoComponents.h) here once the
    // demo components are on main.

    // GAME TYPES: the game's components go here, one RegisterType<T>() per component.
}

}  // namespace qv
