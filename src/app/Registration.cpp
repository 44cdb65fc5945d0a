#include "app/Registration.h"

#include "app/GameTypes.h"
#include "platform/physics/Physics2D.h"
#include "platform/draw/PresentationTypes.h"

// The demo scene's components join here when their header reaches the build.
#if __has_include("app/DemoComponents.h")
#define QV_HAVE_DEMO_COMPONENTS 1
#include "app/DemoComponents.h"
#endif

namespace qv {

void RegisterAllTypes() {
    // Engine types.
    RegisterType<CircleCollider2D>();
    RegisterType<BoxCollider2D>();
    RegisterType<Rigidbody2D>();
    RegisterType<PointEffector2D>();
    // Drawing, interface, animation and audio models.
    RegisterPresentationTypes();
    // The demo scene's components (data/demo).
#ifdef QV_HAVE_DEMO_COMPONENTS
    demo::RegisterDemoComponents();
#endif
    // The game's components.
    RegisterGameTypes();
}

}  // namespace qv
