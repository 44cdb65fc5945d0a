#include "world/Infestor.h"

#include "platform/draw/SpriteRenderer.h"
#include "presentation/SoundManager.h"

namespace qv {

QV_DEFINE_FIELDS(Infestor);

void Infestor::OnEnable() {
    if (!started) InitSortLayerOrder();
    started = true;
    StartCoroutine(Movement());
    StartCoroutine(ShootParasite());
}

void Infestor::ShowSprite(std::size_t i) {
    if (SpriteRenderer* sr = infestorSpriteR.get())
        if (i < infestorSprite.size()) sr->sprite = infestorSprite[i];
}

Routine Infestor::ShootParasite() {
    // coolTime is read at every wait, so a new card level counts from the next one.
    co_await WaitGame{coolTime};
    for (;;) {
        ShowSprite(1);
        if (!parasite.empty()) engine().Instantiate(parasite.name, transform().position());
        if (SoundManager* s = SoundManager::Instance()) s->PlayerShootSound();
        co_await WaitGame{releaseSeconds};
        ShowSprite(0);
        co_await WaitGame{coolTime};
    }
}

}  // namespace qv
