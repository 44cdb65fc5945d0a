/*
 * Registers the sprite, world text, camera, particle system and animator component types, so that
 * one call covers the world's drawing.
 */
#include "platform/draw/DrawTypes.h"

#include "platform/draw/Animator.h"
#include "platform/draw/Camera.h"
#include "platform/draw/ParticleSystem.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/draw/WorldText.h"

namespace qv {

void RegisterDrawTypes() {
    RegisterType<SpriteRenderer>();
    RegisterType<WorldText>();
    RegisterType<Camera>();
    RegisterType<ParticleSystem>();
    RegisterType<Animator>();
}

}  // namespace qv
