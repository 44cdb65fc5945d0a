#include "persistence/CloudStatusText.h"

#include "persistence/GPGSManager.h"
#include "platform/ui/Text.h"

namespace qv {

QV_DEFINE_FIELDS(CloudStatusText);

void CloudStatusText::OnEnable() {
    Text* t = text.get();
    if (!t) t = GetComponent<Text>();
    if (!t) return;
    const GPGSManager* g = GPGSManager::Instance();
    t->text = g ? g->StatusText() : "signed out";
}

}  // namespace qv
