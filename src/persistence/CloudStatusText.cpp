#include "persistence/CloudStatusText.h"

#include "persistence/GPGSManager.h"
#include "platform/ui/Text.h"

namespace qv {

void CloudStatusText::Describe(TypeBuilder<CloudStatusText>& t) { t.field("text", &CloudStatusText::text); }

void CloudStatusText::OnEnable() {
    Text* t = text.get();
    if (!t) t = GetComponent<Text>();
    if (!t) return;
    const GPGSManager* g = GPGSManager::Instance();
    t->text = g ? g->StatusText() : "signed out";
}

}  // namespace qv
