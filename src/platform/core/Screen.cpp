/*
 * Looks up an engine's installed screen, falling back to one shared default-constructed screen.
 */
#include "platform/core/Screen.h"

#include "platform/core/Engine.h"

namespace qv {

const Screen& Screen::Of(const Engine& engine) {
    static const Screen kHeadless;
    const Screen* s = engine.service<Screen>();
    return s ? *s : kHeadless;
}

}  // namespace qv
