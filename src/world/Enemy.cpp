/*
 * Runs an enemy from activation to meat. Start scales its damage, counts its armour into hp, picks
 * a stance and launches one shooting routine per muzzle. A hit starts a knockback routine that
 * strips armour, lowers hp and picks the stance again, or turns the enemy into meat when hp is
 * below 2. The routines share moveSpeed, which Edible::Update turns into horizontal motion, and
 * the flags cantShoot and isAttacked.
 */
#include "world/Enemy.h"

#include <algorithm>
#include <cmath>

#include "persistence/DataManager.h"
#include "platform/draw/Animator.h"
#include "platform/draw/SpriteRenderer.h"
#include "presentation/SoundManager.h"
#include "run/DailyRun.h"
#include "run/GameManager.h"
#include "world/Meat.h"
#include "world/ObjectPooler.h"
#include "world/Projectile.h"

namespace qv {

QV_DEFINE_FIELDS(Enemy);

// For value 10, distance 100, rate 0.01 and gate level 2: 10 x (1 + 1) + 100 x 2 x 0.01 x 0.3 =
// 20.6. At distance 0 the value is unchanged.
float Enemy::ScaleByDistance(float value, float distance, float rate, float gateLevel) {
    return value * (1 + distance * rate) + distance * gateLevel * rate * 0.3f;
}

void Enemy::Awake() {
    Edible::Awake();
    if (GameObject* gm = engine().Find("GameManager"))
        gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
    animator = CompRef<Animator>(gameObject()->GetComponentInChildren<Animator>(true));
    if (isRider)
        if (GameObject* s = shadow.get()) s->transform.localPosition = {-0.12f, -0.84f, 0};
    // Kept because stances and knockback overwrite moveSpeed; running away needs the template's
    // speed back.
    originalSpeed = moveSpeed;
    if (GameObject* b = body.get()) bodySpriteR = CompRef<SpriteRenderer>(b->GetComponent<SpriteRenderer>());
}

void Enemy::Start() {
    Edible::Start();
    // The order matters: SetDirection reads the hp and equippedWeapon that SetAbility sets, and
    // the bullets fired by Shoot carry the damage scaled here.
    SetAbilityByDistance();
    SetAbility();
    SetDirection();
    if (equippedWeapon)
        for (std::size_t i = 0; i < shootPos.size(); ++i) StartCoroutine(Shoot(static_cast<int>(i)));
    engine().Destroy(gameObject(), lifetimeSeconds);
}

// Scales the fields in place, so a second call would compound the increase. Without a GameManager
// the template damage stays; without a profile the gate term is zero.
void Enemy::SetAbilityByDistance() {
    GameManager* gm = gameManager.get();
    if (!gm) return;
    DataManager* profile = DataManager::Instance();
    float gate = profile ? static_cast<float>(DailyRun::WorldGateLevel(*profile)) : 0.0f;
    damage = ScaleByDistance(damage, gm->distance, gm->enemyDamageRate, gate);
    if (reflectionDamagable)
        reflectionDamage = ScaleByDistance(reflectionDamage, gm->distance, gm->enemyDamageRate, gate);
}

void Enemy::SetAbility() {
    equippedWeapon = !weapon.empty();
    // With hp 1 and two armour pieces the enemy starts at 3: two hits strip the armour and the
    // third makes meat.
    hp += static_cast<int32_t>(armor.size());
}

void Enemy::ShowBody(const SpriteRef& sprite) {
    if (SpriteRenderer* r = bodySpriteRenderer.get()) r->sprite = sprite;
}

// Picks the stance from weapon, hp and type: an unarmed enemy on its last point runs away unless
// it is a giant, a rider with more than 1 hp charges, and the others stand. Called at the start
// and after a knockback, once hp is up to date.
void Enemy::SetDirection() {
    Animator* anim = animator.get();
    if (!equippedWeapon && hp <= 1 && !isGiant) {
        ShowBody(body_runaway);
        moveSpeed = originalSpeed;
        if (anim) {
            anim->SetEnabled(true);
            anim->SetTrigger("Runaway");
            anim->speed = std::abs(moveSpeed);
        }
        // One drift is enough: a running-away enemy turns to meat at the next hit.
        if (!IsRunning(upDown_)) upDown_ = StartCoroutine(MoveUpDown());
        return;
    }
    if (anim) anim->speed = 1;
    ShowBody(body_idle);
    // A negative moveSpeed adds to the scroll, so the rider comes on faster than the floor:
    // leftSpeed 5 gives -4 to -6. Speed 0 keeps the others still on the floor.
    if (isRider && hp > 1)
        moveSpeed = -engine().random().Range(0.8f * leftSpeed, 1.2f * leftSpeed);
    else
        moveSpeed = 0;
}

Routine Enemy::MoveUpDown() {
    for (;;) {
        float s = engine().random().Range(0.15f, 0.25f);
        float direction = engine().random().Range(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
        float timer = 0;
        for (;;) {
            // Drawn anew each frame, so a leg lasts at least 1.2 s and ends at the latest on the
            // first test from 1.6 s on.
            float legSeconds = engine().random().Range(1.2f, 1.6f);
            if (timer >= legSeconds) break;
            float dt = engine().time().deltaTime;
            Vec3 p = transform().position();
            p.y += direction * s * dt;
            if (GameManager* gm = gameManager.get()) p.y = std::clamp(p.y, gm->minY, gm->maxY);
            transform().SetPosition(p);
            timer += dt;
            co_await NextFrame{};
        }
        ChangeSortLayerOrder();
        co_await WaitGame{engine().random().Range(0.6f, 1.0f)};
    }
}

void Enemy::ExcuteDamagedAndKnockback(float knockbackAmount, Transform& attackingTransform,
                                      bool canContinousAttack) {
    if (GameManager* gm = gameManager.get()) gm->ActiveBleedEffect(transform().position());
    if (SoundManager* s = SoundManager::Instance()) s->EnemyAttackedSound();
    // The position is taken now and passed by value, so the routine does not depend on the
    // attacker still existing in later frames.
    Vec3 attacker = attackingTransform.position();
    StartCoroutine(DamagedAndKnockback(knockbackAmount, attacker, canContinousAttack));
}

Routine Enemy::DamagedAndKnockback(float knockbackAmount, Vec3 attackerPosition, bool canContinousAttack) {
    // A second plain hit while one is handled is dropped and re-opens the enemy to the next.
    if (isAttacked && !canContinousAttack) {
        isAttacked = false;
        co_return;
    }
    isAttacked = true;
    // The last point is not subtracted: a hit at hp 1 goes straight to meat, with no knockback or
    // flash.
    if (hp < 2) {
        ChangeMeat();
        isAttacked = false;
        co_return;
    }
    StartCoroutine(DamagedColorAnimation());
    cantShoot = true;
    // Takes off the first piece still showing and stops, so armour and hp go down together, one
    // per hit.
    for (ObjRef& piece : armor) {
        if (piece && piece->activeSelf()) {
            piece->SetActive(false);
            break;
        }
    }
    hp -= 1;
    // From here a rider no longer charges, since SetDirection asks for more than 1 hp.
    if (hp <= 1 && isRider) {
        if (GameObject* s = shadow.get()) s->transform.localPosition = {-0.03f, -0.51f, 0};
        if (Animator* anim = animator.get()) anim->SetTrigger("Idle");
    }
    ShowBody(body_damaged);
    moveSpeed = knockbackAmount;
    // The animation stands still while the enemy is pushed back: the body holds the recoil clip's
    // first (tipped) pose; SetDirection sets the speed again after the knockback.
    if (Animator* anim = animator.get()) {
        anim->speed = 0;
        anim->SetTrigger("Hit");
    }
    // The height difference serves as a speed: an enemy 1 unit above its attacker is pushed up
    // about 0.5 units in the half second.
    float vy = transform().position().y - attackerPosition.y;
    float timer = 0;
    while (timer <= 0.5f) {
        float dt = engine().time().deltaTime;
        Vec3 p = transform().position();
        p.y += vy * dt;
        if (GameManager* gm = gameManager.get()) p.y = std::clamp(p.y, gm->minY, gm->maxY);
        transform().SetPosition(p);
        // Falls evenly to about zero over the 0.5 s: a knockback of 4 loses 8 per second, which
        // carries the enemy about 1 unit against the scroll.
        moveSpeed -= 2 * knockbackAmount * dt;
        timer += dt;
        co_await NextFrame{};
    }
    ChangeSortLayerOrder();
    SetDirection();
    cantShoot = false;
    isAttacked = false;
}

// Fades the body from red to white in about 0.2 s, in a routine of its own beside the knockback.
Routine Enemy::DamagedColorAnimation() {
    float blend = 0;
    while (blend <= 1) {
        if (SpriteRenderer* r = bodySpriteR.get())
            r->color = Color::Lerp(Color{1, 0, 0, 1}, Color{1, 1, 1, 1}, blend);
        blend += 5 * engine().time().deltaTime;
        co_await NextFrame{};
    }
    // The last blend drawn may fall short of 1, so plain white is set outright.
    if (SpriteRenderer* r = bodySpriteR.get()) r->color = Color{1, 1, 1, 1};
}

void Enemy::FireBullet(GameObject* bullet, Vec3 at, bool guided, float angleZ) {
    // A pool that grew hands out a fresh copy that is already active: it aims only on activation.
    if (bullet->activeSelf()) bullet->SetActive(false);
    if (Projectile* p = bullet->GetComponent<Projectile>()) {
        p->guided = guided;
        p->damage = damage;
    }
    bullet->transform.SetPosition(at);
    bullet->transform.localEulerAngles = {0, 0, angleZ};
    // Aiming happens when the bullet becomes active, so everything is set before.
    bullet->SetActive(true);
}

Routine Enemy::Shoot(int shootPosNum) {
    const float d = projectileShootDelay;
    // The first shot comes early: a delay of 3 waits 0.9 to 1.5 s here, while later aimed shots
    // are 1.8 to 4.2 s apart.
    co_await WaitGame{engine().random().Range(0.3f * d, 0.5f * d)};
    if (projectileNum < 0 || projectileNum > 2) co_return;
    auto stopped = [this] {
        GameManager* gm = gameManager.get();
        return (gm && gm->gameOver) || cantShoot;
    };
    // Read afresh for each bullet because the enemy moves; an empty muzzle reference falls back to
    // the enemy's own position.
    auto muzzle = [this, shootPosNum] {
        GameObject* p = shootPos[static_cast<std::size_t>(shootPosNum)].get();
        return p ? p->transform.position() : transform().position();
    };
    for (;;) {
        // Ends the routine rather than pausing it, and Start is the one place that launches it.
        if (stopped()) co_return;
        ObjectPooler* pool = ObjectPooler::current;
        SoundManager* sound = SoundManager::Instance();
        if (projectileNum == 2) {
            // Unguided bullets at 160, 180 and 200 degrees, a fan centred on 180. A missing pool
            // or bullet skips the shot, but the sound still plays.
            for (int i = 0; i < 3; ++i)
                if (GameObject* b = pool ? pool->GetPooledProjectile0() : nullptr)
                    FireBullet(b, muzzle(), false, 160.0f + 20.0f * static_cast<float>(i));
            if (sound) sound->PistolSound();
            co_await WaitGame{d};
            continue;
        }
        GameObject* b = nullptr;
        if (pool) b = projectileNum == 0 ? pool->GetPooledProjectile0() : pool->GetPooledProjectile1();
        if (b) FireBullet(b, muzzle(), true, 0);
        if (sound) {
            if (projectileNum == 0)
                sound->PistolSound();
            else
                sound->LauncherSound();
        }
        co_await WaitGame{engine().random().Range(0.6f * d, 1.4f * d)};
    }
}

// Collects the pieces first, then fills and places them. Without a pool there are no pieces, yet
// the enemy is still removed.
void Enemy::ChangeMeat() {
    ObjectPooler* pool = ObjectPooler::current;
    std::vector<GameObject*> pieces;
    for (int i = 0; pool && i < meatNumber; ++i) {
        GameObject* piece = smallMeat ? pool->GetPooledSmallMeat() : pool->GetPooledBigMeat();
        if (!piece) continue;
        // Active at once, so the next request gets another piece.
        piece->SetActive(true);
        pieces.push_back(piece);
    }
    for (GameObject* piece : pieces) {
        if (Edible* e = piece->GetComponent<Edible>()) {
            // Each piece carries 0.67 of the enemy's values, so the default two pieces yield 1.34
            // times as much together: 6.7 health from an enemy worth 5.
            e->increaseExpAmount = 0.67f * increaseExpAmount;
            e->recoverHealthAmount = 0.67f * recoverHealthAmount;
        }
        piece->transform.SetPosition(transform().position());
        piece->transform.localEulerAngles = {};
        piece->SetActive(true);
        if (Meat* m = piece->GetComponent<Meat>()) m->StartCorSpiltMeat();
    }
    engine().Destroy(gameObject());
}

}  // namespace qv
