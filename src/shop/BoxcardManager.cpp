#include "shop/BoxcardManager.h"

#include "run/GameManager.h"

namespace qv {

void BoxcardManager::Describe(TypeBuilder<BoxcardManager>& t) {
    t.field("gameManager", &BoxcardManager::gameManager)
        .state("boxesShown", &BoxcardManager::boxesShown)
        .method("ShowBox", &BoxcardManager::ShowBox);
}

// The card reveal itself comes with the shop; until then the boxes are counted and a result
// reveal goes straight on to the result panel.
void BoxcardManager::ShowBox(int repeatNumber, bool isResult) {
    boxesShown += repeatNumber;
    if (!isResult) return;
    if (GameManager* gm = gameManager.get())
        if (GameObject* r = gm->resultPanel.get()) r->SetActive(true);
}

}  // namespace qv
