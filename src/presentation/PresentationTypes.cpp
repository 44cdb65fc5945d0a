/*
 * Registers the sound, text, panel and animation components in one call; StaticText needs no
 * include of its own because Translate.h declares it too.
 */
#include "presentation/PresentationTypes.h"

#include "presentation/LanguageChoice.h"
#include "presentation/PanelSwitch.h"
#include "presentation/SoundManager.h"
#include "presentation/Translate.h"
#include "presentation/UIAnim.h"

namespace qv {

void RegisterPresentationTypes() {
    RegisterType<SoundManager>();
    RegisterType<Translate>();
    RegisterType<StaticText>();
    RegisterType<UIAnim>();
    RegisterType<PanelSwitch>();
    RegisterType<LanguageChoice>();
}

}  // namespace qv
