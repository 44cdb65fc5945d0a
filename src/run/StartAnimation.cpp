/*
 * Prepares the player and the run's counters, then starts the walk, the background and the panel
 * tweens side by side. A delayed call hands over to GameManager one second later, about when the
 * walk ends.
 */
#include "run/StartAnimation.h"

#include "platform/ui/UITween.h"
#include "run/BGMove.h"
#include "run/GameManager.h"

namespace qv {

QV_DEFINE_FIELDS(StartAnimation);

void StartAnimation::ActivateGameStart() {
    GameObject* p = player.get();
    if (p) p->SetActive(true);
    if (GameManager* gm = gameManager.get()) {
        gm->ApplyHatCardAbility();
        // The fill comes after the hat ability, so it uses whatever maximum that call leaves
        // behind.
        gm->currentHealth = gm->maxHealth;
        gm->SetHealthText();
        gm->currentPuffChargeTime = 0;
        gm->currentPuffNumber = gm->maxPuffNumber;
        gm->SetPuffNumberText();
    }
    if (p) StartCoroutine(MoveToStartPosition());
    if (BGMove* bg = bgMove.get()) bg->StartScrollingBG();
    for (const CompRef<UITween>* tween : {&jailTween, &healthTween, &puffTween})
        if (UITween* tw = tween->get()) tw->Toggle();
    Invoke("ActivateStartTrigger", 1);
}

Routine StartAnimation::MoveToStartPosition() {
    // Three quarters of the way in about a second: the creature steps out and slows down.
    moving_ = true;
    moveFrom_ = player->transform.position();
    moveT_ = 0;
    while (moveT_ <= 0.75f) {
        // The loop ends once the fraction passes 0.75; a 0.02 s frame adds 0.015.
        moveT_ += engine().time().deltaTime * 0.75f;
        // Looked up again each frame, because the player can disappear while the routine waits.
        GameObject* p = player.get();
        if (!p) break;
        p->transform.SetPosition(Vec3::Lerp(moveFrom_, kStartPosition, moveT_));
        co_await NextFrame{};
    }
    moving_ = false;
}

void StartAnimation::ActivateStartTrigger() {
    if (GameObject* go = engine().Find("GameManager"))
        if (GameManager* gm = go->GetComponent<GameManager>()) gm->ActivateStartTrigger();
}

}  // namespace qv
