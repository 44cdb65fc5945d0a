#include "app/Registration.h"

#include "platform/Physics2D.h"

// Lists that other parts of the program provide join here as their headers reach the build.
#if __has_include("platform/PresentationTypes.h")
#define QV_HAVE_PRESENTATION_TYPES 1
#include "platform/PresentationTypes.h"
#endif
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
#ifdef QV_HAVE_PRESENTATION_TYPES
    RegisterPresentationTypes();
#endif

    // The demo scene's components (data/demo).
#ifdef QV_HAVE_DEMO_COMPONENTS
    demo::RegisterDemoComponents();
#endif

    // GAME TYPES: the game's components go here, one RegisterType<T>() per component.
}

}  // namespace qv
