/*
 * Steers the creature, turns trigger contacts into meals or bumps, and runs the firing loops as
 * coroutines. A contact reaches Eat either directly or through EattenAnimation, which first
 * shrinks the enemy into the creature; Eat then writes health, experience and gold into the
 * GameManager that Awake looked up. The firing loops poll that same GameManager for the end of the
 * run and for the states that pause skills.
 */
#include "player/Player.h"

#include <algorithm>

#include "persistence/DataManager.h"
#include "platform/draw/Animator.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"
#include "world/Edible.h"
#include "world/Enemy.h"

namespace qv {

QV_DEFINE_FIELDS(Player);

void Player::Awake() {
    if (GameObject* gm = engine().Find("GameManager"))
        gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
}

void Player::Update() {
    const GameManager* gm = gameManager.get();
    if (!GameManager::gameStart || (gm && gm->gameOver)) return;
    // No inertia: the same speed both ways, switching at once.
    const float dir = engine().input().pointerHeld ? 1.0f : -1.0f;
    Vec3 p = transform().position();
    p.y += dir * upDownSpeed * engine().time().deltaTime;
    // Clamped after the step, so a long frame can't carry the creature past its limits: with the
    // default speed 6.5 and maxY 3, y 2.95 and a 0.02 s frame give 3.08, cut to 3.
    p.y = std::max(minY, std::min(maxY, p.y));
    transform().SetPosition(p);
}

void Player::OnTriggerEnter2D(Collider2D& other) {
    GameObject* o = other.gameObject();
    // Removed earlier this frame through another contact: it was already eaten.
    if (o->destroyed()) return;
    GameManager* gm = gameManager.get();

    if (o->CompareTag("Edible")) {
        Edible* edible = o->GetComponent<Edible>();
        Enemy* enemy = o->GetComponent<Enemy>();
        const bool overpowering = gm && (gm->boostState || gm->puffState);
        // An edible without an Enemy is always eaten. An enemy with hp 1 is eaten too, while one
        // with hp 2 is bumped back unless boost or puff is on.
        if (!enemy || enemy->hp < 2 || overpowering) {
            if (enemy && !enemy->eattenInstantly) {
                if (GameObject* s = enemy->shadow.get()) s->SetActive(false);
                // A second contact during the swallow finds isEatten set and starts no second one,
                // so the food is paid once. The swallow runs on the player, apart from the enemy's
                // own coroutines stopped here.
                if (!enemy->isEatten) {
                    StartCoroutine(EattenAnimation(ObjRef(o), CompRef<Edible>(edible)));
                    enemy->StopAllCoroutines();
                }
                enemy->isEatten = true;
            } else {
                // Eat still reads the edible after this call, so the order relies on Destroy
                // leaving the component readable for now.
                engine().Destroy(o);
                if (edible) Eat(*edible);
            }
        } else {
            enemy->ExcuteDamagedAndKnockback(knockbackPower, transform(), false);
            if (enemy->reflectionDamagable && gm) gm->TakeDamage(enemy->reflectionDamage);
        }
    }

    if (o->CompareTag("ObjectPoolEdible")) {
        if (Edible* edible = o->GetComponent<Edible>()) {
            Eat(*edible);
            SoundManager* sm = SoundManager::Instance();
            if (sm && edible->coin) sm->PickGoldSound();
            if (sm && edible->meat) sm->EatMeatSound();
        }
        o->SetActive(false);
    }
}

// notEatable suppresses only the bite motion; the rewards below are still given.
void Player::Eat(Edible& edible) {
    if (!edible.notEatable) {
        StartCoroutine(EatMotion());
        for (const CompRef<Animator>& a : eatAnimators)
            if (Animator* anim = a.get()) anim->SetTrigger("eat");
    }
    GameManager* gm = gameManager.get();
    if (!gm) return;
    // The two bonuses multiply each other: 5 health with bonuses of 0.2 and 0.5 gives 5 * 1.2 *
    // 1.5 = 9.
    gm->currentHealth +=
        edible.recoverHealthAmount * (gm->increaseAdditionalHp + 1) * (gm->multipleIncreaseAdditionalHp + 1);
    gm->currentExp +=
        edible.increaseExpAmount * (gm->increaseAdditionalExp + 1) * (gm->multipleIncreaseAdditionalExp + 1);
    // The run's gold is kept in double precision; the profile is credited in whole coins.
    const double gain = edible.dropGold * (static_cast<double>(gm->sumOfGetGoldAmount) + 1.0);
    if (DataManager* profile = DataManager::Instance())
        profile->AddRunGold(sumOfGoldThisRound, gain);
    else
        sumOfGoldThisRound += gain;
    // The maximum grows before the clamp, so this bite can fill the new room: health 103 with
    // maximum 100 and a gain of 2 ends at 102, not 100.
    if (gm->activateVoodoo && edible.recoverHealthAmount > 0)
        gm->maxHealth += gm->consumableEternityIncreaseHp;
    if (gm->currentHealth >= gm->maxHealth) gm->currentHealth = gm->maxHealth;
    gm->SetHealthText();
    gm->SetGoldText();
    gm->SetExp();
}

Routine Player::EatMotion() {
    eatMotionTime = 0;
    // A bite while the face is up restarts the count of the routine already running.
    if (eattingState) co_return;
    eattingState = true;
    if (SpriteRenderer* sr = faceSR.get()) sr->sprite = face_eat;
    // Three steps of 0.1 s keep the face up. A bite at 0.15 s sets the count back to 0, so the
    // face drops at about 0.5 s instead of 0.3 s.
    while (eatMotionTime < 0.3f) {
        eatMotionTime += 0.1f;
        co_await WaitGame{0.1};
    }
    eattingState = false;
    if (SpriteRenderer* sr = faceSR.get()) sr->sprite = face_idle;
    eatMotionTime = 0;
}

Routine Player::EattenAnimation(ObjRef enemy, CompRef<Edible> edible) {
    // What the bite gives, kept in case the enemy is destroyed during the swallow.
    Edible bite;
    // Once the edible is gone, the last copy stays. A further field read by Eat must be copied
    // here as well, or a swallowed enemy would pay that field's default.
    auto remember = [&] {
        if (const Edible* e = edible.get()) {
            bite.notEatable = e->notEatable;
            bite.recoverHealthAmount = e->recoverHealthAmount;
            bite.increaseExpAmount = e->increaseExpAmount;
            bite.dropGold = e->dropGold;
            bite.coin = e->coin;
            bite.meat = e->meat;
        }
    };
    remember();
    const GameManager* gm = gameManager.get();
    if (gm && gm->moveSpeed != GameManager::playerMoveSpeed) {
        // The world runs faster than normal: no time for the swallow.
        Eat(bite);
        if (GameObject* e = enemy.get()) engine().Destroy(e);
        co_return;
    }
    if (SoundManager* sm = SoundManager::Instance()) sm->EatMeatSound();
    float timer = 0;
    const float speed = 4;
    const Vec3 start = enemy ? enemy->transform.position() : transform().position();
    // The timer gains 4 per second, so the swallow lasts about a quarter second: a 0.05 s frame
    // adds 0.2 to it and takes 0.2 off each scale axis. The target is read anew each frame, so the
    // enemy follows a moving creature.
    while (timer < 1) {
        GameObject* e = enemy.get();
        // An enemy removed midway only cuts the animation short; the remembered bite is still paid
        // below.
        if (!e) break;
        const float dt = engine().time().deltaTime;
        e->transform.localEulerAngles.z += 1800 * dt;
        e->transform.localScale -= Vec3{1, 1, 1} * (dt * speed);
        const Vec3 target = transform().position();
        e->transform.SetPosition(start + (target - start) * timer);
        timer += dt * speed;
        remember();
        co_await NextFrame{};
    }
    co_await NextFrame{};
    remember();
    Eat(bite);
    if (GameObject* e = enemy.get()) engine().Destroy(e);
}

bool Player::SkillsPaused() const {
    const GameManager* gm = gameManager.get();
    return gm && (gm->puffState || gm->boostState || gm->motherMaggotSummonState);
}

static bool RunOver(const GameManager* gm) { return gm && gm->gameOver; }

static void PlayShootSound() {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayerShootSound();
}

Routine Player::ShootHedgehogProjectile(int number) {
    for (;;) {
        if (RunOver(gameManager.get())) co_return;
        // A pause skips the volley but not the wait, so firing resumes at the next cool-time step,
        // whereas the end of the run finishes the loop for good.
        if (!SkillsPaused()) {
            PlayShootSound();
            for (int i = 0; i < number; ++i)
                if (!hedgehogProjectile.empty())
                    engine().Instantiate(hedgehogProjectile.name, transform().position());
        }
        co_await WaitGame{hedgehogCoolTime};
    }
}

Routine Player::ShootScarabProjectile(int number) {
    for (;;) {
        if (RunOver(gameManager.get())) co_return;
        if (!SkillsPaused()) {
            PlayShootSound();
            // A volley once begun runs to its end whatever the run's state does meanwhile.
            for (int i = 0; i < number; ++i) {
                if (!scarabProjectile.empty())
                    engine().Instantiate(scarabProjectile.name, transform().position());
                // These waits add to the cool time: three scarabs at the default 6.5 s put 3 * 0.5
                // + 6.5 = 8 s between volley starts.
                co_await WaitGame{0.5};
            }
        }
        co_await WaitGame{scarabCoolTime};
    }
}

Routine Player::ShootThirdEyeProjectile(float coolTime) {
    for (;;) {
        if (RunOver(gameManager.get())) co_return;
        if (!SkillsPaused()) {
            PlayShootSound();
            if (!thirdEyeProjectile.empty())
                engine().Instantiate(thirdEyeProjectile.name, transform().position());
        }
        co_await WaitGame{coolTime};
    }
}

// The old loop is stopped first, or both would fire side by side. The new one has no initial wait.
void Player::StartShootHedgehogProjectile(int number) {
    if (hedgehogCor) StopCoroutine(hedgehogCor);
    hedgehogCor = StartCoroutine(ShootHedgehogProjectile(number));
}

void Player::StartShootScarabProjectile(int number) {
    // Stopping the loop also cuts off a volley still being released.
    if (scarabCor) StopCoroutine(scarabCor);
    scarabCor = StartCoroutine(ShootScarabProjectile(number));
}

void Player::StartShootThirdEyeProjectile(float coolTime) {
    if (thirdEyeCor) StopCoroutine(thirdEyeCor);
    thirdEyeCor = StartCoroutine(ShootThirdEyeProjectile(coolTime));
}

}  // namespace qv
