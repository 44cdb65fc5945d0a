/*
 * Looks up the engine's Screen service, falling back to a shared default Screen.
 */
#include "platform/Screen.h"

#include "platform/Engine.h"

namespace qv {

const Screen& Screen::Of(const Engine& engine) {
    static const Screen kHeadless;
    const Screen* s = engine.service<Screen>();
    return s ? *s : kHeadless;
}

}  // namespace qv
