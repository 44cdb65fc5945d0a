/*
 * Passes the visual, interface and sound component types to RegisterType from one function, so a
 * program makes a single call to register the set. A new type of this kind needs its header
 * included above and its own line here.
 */
#include "platform/PresentationTypes.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/RectTransform.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "platform/UITween.h"

namespace qv {

void RegisterPresentationTypes() {
    RegisterType<SpriteRenderer>();
    RegisterType<Camera>();
    RegisterType<ParticleSystem>();
    RegisterType<Animator>();
    RegisterType<Canvas>();
    RegisterType<RectTransform>();
    RegisterType<Text>();
    RegisterType<Image>();
    RegisterType<Button>();
    RegisterType<GridLayoutGroup>();
    RegisterType<UITween>();
    RegisterType<AudioSource>();
}

}  // namespace qv
