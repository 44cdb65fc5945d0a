/*
 * Makes the interface's component classes known to the type registry, one RegisterType call for
 * each class, from a single function that keeps no state of its own. The includes supply the full
 * class definitions those templates need.
 */
#include "platform/ui/UITypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusHint.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RowStack.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UITween.h"

namespace qv {

// A new interface component needs its header above and its own line here.
void RegisterUITypes() {
    RegisterType<Canvas>();
    RegisterType<RectTransform>();
    RegisterType<Text>();
    RegisterType<Image>();
    RegisterType<Button>();
    RegisterType<GridLayoutGroup>();
    RegisterType<RowStack>();
    RegisterType<ScrollList>();
    RegisterType<ScreenLayout>();
    RegisterType<UITween>();
    RegisterType<FocusHint>();
    RegisterType<KeyShortcut>();
    RegisterType<TextField>();
}

}  // namespace qv
