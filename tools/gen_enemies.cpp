// Writes the enemy, rocket, tank, missile and carrier templates and the spawner rig with its
// band tables into <data dir>/templates. The tables below are the designer's: edit them, run
//   build/debug/tools/gen_enemies data
// and commit the output. docs/difficulty.md explains the curve they make.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using J = nlohmann::ordered_json;

enum class Gun { None, Pistol, Rifle, Launcher };

// One enemy template. Armour pieces are stripped in list order; for a rider the rider goes last,
// so it keeps charging until every other piece is gone.
struct EnemyRow {
    const char* tier;                 // colour tier of the body sprites
    std::vector<const char*> armour;  // overlay names: helmet, vest, shield, rider
    std::vector<Gun> guns;            // one shooting point per gun
    float shootDelay;                 // seconds between shots
    float damage;                     // per bullet, before distance scaling
    float runSpeed;                   // speed to the right when running away
    float food;                       // health restored when eaten
    float exp;
    double gold;
    int meat;              // pieces it turns into
    float reflection = 0;  // > 0: bumping it while armoured costs this much
    float riderSpeed = 0;  // > 0: a rider charging at this extra speed
};

struct Kind {
    const char* prefix;  // template name prefix
    const char* art;     // sprite group: enemy_<art>_...
    float w, h;          // collider size
    float footY;         // shadow height
    float shadowScale;
    float muzzle[2][2];  // front hand, shoulder
    bool smallMeat;
    bool giant;
    int digits;
};

const Kind kSoldier{"NormalEnemy", "soldier", 0.9f, 1.3f, -0.78f, 0.9f, {{-0.62f, 0.02f}, {-0.42f, 0.45f}},
                    true,          false,     2};
const Kind kFat{"FatEnemy", "fat", 1.2f, 1.4f, -0.8f, 1.15f, {{-0.78f, 0.05f}, {-0.58f, 0.5f}},
                false,      false, 2};
const Kind kDog{"DogEnemy", "dog", 1.3f, 0.9f, -0.62f, 1.1f, {{-0.8f, 0.1f}, {-0.5f, 0.4f}}, true, false, 1};
const Kind kGiant{"GiantEnemy", "giant", 1.6f, 2.2f, -1.2f, 1.5f, {{-1.0f, 0.25f}, {-0.8f, 0.8f}},
                  false,        true,    1};

using G = Gun;
// Normal enemies: band 0 uses 0, band 1 0-2, band 2 3-7, band 3 8-13, band 4 14-19, later 14-22.
const std::vector<EnemyRow> kNormal = {
    {"olive", {}, {}, 0, 0, 1.5f, 26, 1.0f, 1, 2},
    {"olive", {"helmet"}, {}, 0, 0, 1.5f, 34, 1.2f, 1, 2},
    {"olive", {}, {G::Pistol}, 3.4f, 6, 1.5f, 36, 1.2f, 2, 2},
    {"sand", {"helmet"}, {G::Pistol}, 3.2f, 7, 1.6f, 38, 1.4f, 2, 2},
    {"sand", {"vest"}, {G::Pistol}, 3.2f, 7, 1.6f, 38, 1.4f, 2, 2},
    {"sand", {}, {G::Rifle}, 3.4f, 5, 1.6f, 40, 1.5f, 2, 2},
    {"sand", {"helmet", "vest"}, {}, 0, 0, 1.8f, 42, 1.5f, 2, 3},
    {"sand", {}, {G::Launcher}, 3.8f, 9, 1.6f, 42, 1.6f, 3, 2},
    {"navy", {"helmet", "vest"}, {G::Pistol}, 3.0f, 8, 1.8f, 45, 1.8f, 3, 3},
    {"navy", {"shield"}, {G::Pistol}, 3.0f, 8, 1.8f, 45, 1.8f, 3, 3, 8},
    {"navy", {"helmet"}, {G::Rifle}, 3.2f, 6, 1.8f, 48, 1.9f, 3, 3},
    {"navy", {"vest"}, {G::Launcher}, 3.6f, 10, 1.8f, 50, 2.0f, 3, 3},
    {"navy", {"helmet", "shield"}, {}, 0, 0, 2.0f, 48, 1.9f, 3, 3, 10},
    {"navy", {"helmet", "vest"}, {G::Rifle}, 3.0f, 6, 1.8f, 55, 2.1f, 3, 3},
    {"black", {"helmet", "vest"}, {G::Pistol}, 2.7f, 9, 2.0f, 65, 2.3f, 4, 3},
    {"black", {"helmet", "shield"}, {G::Rifle}, 3.0f, 7, 2.0f, 70, 2.4f, 4, 3, 12},
    {"black", {"vest", "shield"}, {G::Launcher}, 3.2f, 11, 2.0f, 70, 2.4f, 4, 3, 12},
    {"black", {"helmet", "vest", "shield"}, {G::Pistol}, 2.6f, 9, 2.2f, 75, 2.5f, 4, 4, 12},
    {"black", {"helmet", "vest"}, {G::Rifle}, 2.6f, 7, 2.0f, 75, 2.5f, 4, 4},
    {"black", {"helmet", "vest", "shield"}, {G::Launcher}, 3.0f, 12, 2.2f, 80, 2.6f, 5, 4, 12},
    {"black", {"helmet", "vest", "shield"}, {G::Rifle, G::Pistol}, 2.8f, 7, 2.2f, 95, 2.8f, 5, 4, 14},
    {"black", {"helmet", "vest", "shield"}, {G::Pistol, G::Launcher}, 2.8f, 9, 2.2f, 100, 3.0f, 6, 5, 14},
    {"black", {"helmet", "vest", "shield"}, {G::Pistol, G::Pistol}, 2.2f, 9, 2.2f, 110, 3.2f, 6, 5, 15},
};

// Fat enemies: slower, richer, more armour; the same band ranges as normal enemies.
const std::vector<EnemyRow> kFatRows = {
    {"tan", {}, {}, 0, 0, 1.0f, 36, 1.6f, 2, 3},
    {"tan", {"vest"}, {}, 0, 0, 1.0f, 46, 1.8f, 2, 3},
    {"tan", {}, {G::Pistol}, 3.6f, 7, 1.0f, 48, 1.8f, 3, 3},
    {"tan", {"helmet", "vest"}, {}, 0, 0, 1.1f, 52, 2.0f, 3, 4},
    {"tan", {"shield"}, {G::Pistol}, 3.4f, 8, 1.1f, 54, 2.1f, 3, 4, 8},
    {"rust", {"helmet"}, {G::Rifle}, 3.6f, 6, 1.1f, 56, 2.2f, 3, 4},
    {"rust", {"vest"}, {G::Launcher}, 4.0f, 10, 1.1f, 58, 2.3f, 4, 4},
    {"rust", {"helmet", "vest", "shield"}, {}, 0, 0, 1.2f, 62, 2.4f, 4, 5, 10},
    {"rust", {"helmet", "vest"}, {G::Pistol}, 3.2f, 9, 1.2f, 65, 2.6f, 4, 4},
    {"rust", {"shield", "vest"}, {G::Rifle}, 3.4f, 7, 1.2f, 68, 2.7f, 4, 4, 10},
    {"rust", {"helmet", "shield"}, {G::Launcher}, 3.8f, 11, 1.2f, 70, 2.8f, 5, 5, 10},
    {"rust", {"helmet", "vest", "shield"}, {G::Pistol}, 3.0f, 9, 1.2f, 75, 2.9f, 5, 5, 12},
    {"rust", {"helmet", "vest"}, {G::Rifle}, 3.2f, 7, 1.2f, 75, 2.9f, 5, 5},
    {"rust", {"helmet", "vest", "shield"}, {G::Launcher}, 3.6f, 12, 1.2f, 80, 3.0f, 5, 5, 12},
    {"plum", {"helmet", "vest"}, {G::Pistol}, 2.8f, 10, 1.3f, 95, 3.2f, 6, 5},
    {"plum", {"helmet", "shield"}, {G::Rifle}, 3.0f, 8, 1.3f, 100, 3.3f, 6, 5, 14},
    {"plum", {"vest", "shield"}, {G::Launcher}, 3.4f, 13, 1.3f, 100, 3.3f, 6, 5, 14},
    {"plum", {"helmet", "vest", "shield"}, {G::Pistol}, 2.6f, 10, 1.4f, 110, 3.5f, 6, 6, 14},
    {"plum", {"helmet", "vest", "shield"}, {G::Rifle}, 2.8f, 8, 1.4f, 115, 3.6f, 7, 6, 14},
    {"plum", {"helmet", "vest", "shield"}, {G::Launcher}, 3.2f, 13, 1.4f, 120, 3.7f, 7, 6, 15},
    {"plum", {"helmet", "vest", "shield"}, {G::Rifle, G::Launcher}, 3.0f, 9, 1.4f, 135, 4.0f, 8, 6, 16},
    {"plum", {"helmet", "vest", "shield"}, {G::Pistol, G::Rifle}, 2.8f, 9, 1.4f, 140, 4.1f, 8, 6, 16},
    {"plum", {"helmet", "vest", "shield"}, {G::Launcher, G::Launcher}, 3.2f, 12, 1.4f, 150, 4.3f, 9, 7, 18},
};

// Dogs: 0 a loose dog, then riders that charge until the rider is knocked off.
const std::vector<EnemyRow> kDogRows = {
    {"brown", {}, {}, 0, 0, 3.0f, 28, 1.0f, 1, 2},
    {"brown", {"rider"}, {}, 0, 0, 3.0f, 28, 1.4f, 2, 2, 0, 3.0f},
    {"grey", {"helmet", "rider"}, {}, 0, 0, 3.2f, 38, 1.8f, 3, 3, 0, 3.5f},
    {"black", {"helmet", "vest", "rider"}, {}, 0, 0, 3.4f, 52, 2.2f, 4, 3, 12, 4.0f},
};

// Giants never run away: 0 is a big free meal, the rest stand and shoot.
const std::vector<EnemyRow> kGiantRows = {
    {"red", {}, {}, 0, 0, 0, 60, 3.0f, 4, 4},
    {"red", {"helmet"}, {}, 0, 0, 0, 70, 3.2f, 4, 4},
    {"red", {"vest"}, {G::Pistol}, 3.2f, 10, 0, 80, 3.5f, 5, 5},
    {"red", {"helmet", "vest"}, {G::Rifle}, 3.4f, 8, 0, 90, 3.8f, 5, 5},
    {"crimson", {"helmet", "shield"}, {G::Launcher}, 3.4f, 14, 0, 110, 4.2f, 6, 6, 15},
    {"crimson", {"helmet", "vest", "shield"}, {G::Rifle}, 3.0f, 9, 0, 125, 4.6f, 7, 6, 15},
    {"purple", {"helmet", "vest", "shield"}, {G::Launcher, G::Pistol}, 3.2f, 12, 0, 140, 5.0f, 8, 7, 18},
    {"purple", {"helmet", "vest", "shield"}, {G::Rifle, G::Rifle}, 2.8f, 9, 0, 150, 5.4f, 9, 7, 20},
};

int Pattern(const EnemyRow& r) {
    if (r.guns.empty()) return 0;
    switch (r.guns.front()) {
        case Gun::Rifle:
            return 2;  // three-way spread
        case Gun::Launcher:
            return 1;
        default:
            return 0;
    }
}

const char* GunName(Gun g) {
    switch (g) {
        case Gun::Pistol:
            return "pistol";
        case Gun::Rifle:
            return "rifle";
        case Gun::Launcher:
            return "launcher";
        default:
            return "";
    }
}

J SpriteComp(const std::string& sprite, int order) {
    return J{{"type", "SpriteRenderer"}, {"sprite", sprite}, {"sortingOrder", order}};
}

// Body clips, all on the body child so they never fight the code that moves the enemy:
// a breathing bob while standing, a bobbing, rocking walk while a rider charges, the same
// cycle quicker and wider while running away (the code also scales its speed by the run
// speed), and a recoil on a hit that tips the body back and settles.
J Key(float t, float v) { return J{{"t", t}, {"value", v}}; }

J Track(const char* property, J keys) {
    return J{{"path", ""}, {"property", property}, {"keys", std::move(keys)}};
}

J Clip(const char* name, float length, bool loop, J tracks) {
    return J{{"name", name}, {"length", length}, {"loop", loop}, {"tracks", std::move(tracks)}};
}

// Two steps a loop: the body rises on each step and rocks to one side, then the other.
J Cycle(const char* name, float length, float height, float tilt) {
    const float q = length / 4;
    J bob = J::array({Key(0, 0), Key(q, height), Key(2 * q, 0), Key(3 * q, height), Key(length, 0)});
    J rock = J::array({Key(0, 0), Key(q, tilt), Key(2 * q, 0), Key(3 * q, -tilt), Key(length, 0)});
    return Clip(name, length, true, J::array({Track("position.y", bob), Track("rotation", rock)}));
}

J BodyAnimator(bool rider) {
    const float length = 1.2f;
    J idle = Clip("Idle", length, true,
                  J::array({Track("position.y", J::array({Key(0, 0), Key(length / 2, 0.03f), Key(length, 0)})),
                            Track("rotation", J::array({Key(0, 0)}))}));
    // Tipped back away from the hit (enemies face left, so back is a clockwise turn), then upright.
    // The knockback holds the animation still (speed 0), so the clip starts on the tipped pose:
    // that is the pose held while the enemy is pushed back, and it rights itself afterwards.
    J recoil = Clip("Recoil", 0.4f, false,
                    J::array({Track("rotation", J::array({Key(0, -14), Key(0.2f, 4), Key(0.32f, -1), Key(0.4f, 0)})),
                              Track("position.y", J::array({Key(0, 0.08f), Key(0.2f, 0)}))}));
    const char* home = rider ? "Walk" : "Idle";
    // A rider losing its rider gets "Idle" and "Hit" in one frame: "Idle" is taken from the walk
    // only, so it waits until the recoil has played.
    return J{{"type", "Animator"},
             {"clips", J::array({idle, Cycle("Walk", 0.5f, 0.06f, 3), Cycle("Runaway", 0.32f, 0.09f, 6), recoil})},
             {"defaultClip", home},
             {"transitions", J::array({J{{"trigger", "Runaway"}, {"to", "Runaway"}},
                                       J{{"trigger", "Hit"}, {"to", "Recoil"}},
                                       J{{"trigger", "Idle"}, {"from", "Walk"}, {"to", "Idle"}},
                                       J{{"from", "Recoil"}, {"to", home}}})}};
}

J EnemyTemplate(const Kind& k, const EnemyRow& r, const std::string& name) {
    std::string body = std::string("enemy_") + k.art + "_" + r.tier;
    J parts = J::array();
    J armour = J::array(), weapons = J::array(), shoot = J::array();
    int order = 21;
    for (const char* a : r.armour) {
        std::string n = std::string(1, static_cast<char>(a[0] - 'a' + 'A')) + (a + 1);
        parts.push_back(
            J{{"name", n},
              {"components", J::array({SpriteComp(std::string("enemy_") + k.art + "_" + a, order++)})}});
        armour.push_back("./Body/" + n);
    }
    for (std::size_t i = 0; i < r.guns.size(); ++i) {
        std::string n = std::string("Gun") + std::to_string(i);
        parts.push_back(
            J{{"name", n},
              {"components", J::array({SpriteComp(std::string("enemy_") + k.art + "_" + GunName(r.guns[i]),
                                                  26 + static_cast<int>(i))})}});
        weapons.push_back("./Body/" + n);
    }
    J children = J::array();
    children.push_back(J{{"name", "Shadow"},
                         {"position", {0, k.footY, 0}},
                         {"scale", k.shadowScale},
                         {"components", J::array({J{{"type", "SpriteRenderer"},
                                                    {"sprite", "creature_shadow"},
                                                    {"color", "#ffffffa0"},
                                                    {"sortingOrder", 10}}})}});
    children.push_back(J{{"name", "Body"},
                         {"components", J::array({SpriteComp(body + "_idle", 20), BodyAnimator(r.riderSpeed > 0)})},
                         {"children", parts}});
    for (std::size_t i = 0; i < r.guns.size() && i < 2; ++i) {
        std::string n = "ShootPos" + std::to_string(i);
        children.push_back(J{{"name", n}, {"position", {k.muzzle[i][0], k.muzzle[i][1], 0}}});
        shoot.push_back("./" + n);
    }
    J enemy{{"type", "Enemy"},
            {"moveSpeed", r.runSpeed},
            {"recoverHealthAmount", r.food},
            {"increaseExpAmount", r.exp},
            {"dropGold", r.gold},
            {"damage", r.damage > 0 ? r.damage : 10},
            {"projectileShootDelay", r.shootDelay > 0 ? r.shootDelay : 3},
            {"projectileNum", Pattern(r)},
            {"reflectionDamagable", r.reflection > 0},
            {"reflectionDamage", r.reflection > 0 ? r.reflection : 10},
            {"smallMeat", k.smallMeat},
            {"isGiant", k.giant},
            {"isRider", r.riderSpeed > 0},
            {"leftSpeed", r.riderSpeed},
            {"meatNumber", r.meat},
            {"armor", armour},
            {"weapon", weapons},
            {"shootPos", shoot},
            {"hp", 1},
            {"bodySpriteRenderer", "./Body"},
            {"body_idle", body + "_idle"},
            {"body_runaway", body + "_runaway"},
            {"body_damaged", body + "_damaged"},
            {"body", "./Body"},
            {"shadow", "./Shadow"}};
    return J{{"name", name},
             {"tag", "Edible"},
             {"components", J::array({enemy, J{{"type", "BoxCollider2D"}, {"size", {k.w, k.h}}}})},
             {"children", children}};
}

// digits 0: the one template of a kind, named by the prefix alone.
std::string Numbered(const char* prefix, int i, int digits) {
    if (digits == 0) return prefix;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*d", digits, i);
    return std::string(prefix) + buf;
}

struct RocketRow {
    const char* tint;
    float waitX, waitTime, dash, explosion, food;
};
const std::vector<RocketRow> kRockets = {
    {"olive", 5.5f, 2.0f, 10, 25, 10}, {"steel", 5.5f, 1.6f, 12, 30, 12}, {"red", 6.0f, 1.2f, 14, 35, 14}};

J RocketTemplate(const RocketRow& r, const std::string& name) {
    return J{{"name", name},
             {"tag", "Edible"},
             {"components", J::array({J{{"type", "Rocket"},
                                        {"moveSpeed", 2},
                                        {"recoverHealthAmount", r.food},
                                        {"increaseExpAmount", 1},
                                        {"dropGold", 2},
                                        {"explosionDamage", r.explosion},
                                        {"waitXPos", r.waitX},
                                        {"waitTime", r.waitTime},
                                        {"shakeSpeed", 30},
                                        {"shakeAmount", 0.1},
                                        {"dashSpeed", r.dash}},
                                      SpriteComp(std::string("enemy_rocket_") + r.tint, 20),
                                      J{{"type", "BoxCollider2D"}, {"size", {1.8, 0.5}}}})}};
}

J TankTemplate() {
    return J{
        {"name", "Tank"},
        {"tag", "Edible"},
        {"components", J::array({J{{"type", "Tank"},
                                   {"moveSpeed", 1},
                                   {"recoverHealthAmount", 120},
                                   {"increaseExpAmount", 5},
                                   {"dropGold", 10},
                                   {"damage", 10},
                                   {"projectileShootDelay", 2.6},
                                   {"explosionDamage", 40},
                                   {"shootPos", "./Muzzle"},
                                   {"missile", "TankMissile"}},
                                 J{{"type", "BoxCollider2D"}, {"size", {2.8, 1.4}}}})},
        {"children", J::array({J{{"name", "Shadow"},
                                 {"position", {0, -0.8, 0}},
                                 {"scale", 2.3},
                                 {"components", J::array({J{{"type", "SpriteRenderer"},
                                                            {"sprite", "creature_shadow"},
                                                            {"color", "#ffffffa0"},
                                                            {"sortingOrder", 10}}})}},
                               J{{"name", "Body"}, {"components", J::array({SpriteComp("enemy_tank", 20)})}},
                               J{{"name", "Muzzle"}, {"position", {-1.5, 0.29, 0}}}})}};
}

J MissileTemplate() {
    return J{{"name", "TankMissile"},
             {"components",
              J::array({J{{"type", "TankMissile"}, {"moveSpeed", 20}}, SpriteComp("enemy_tank_missile", 4400),
                        J{{"type", "BoxCollider2D"}, {"size", {0.9, 0.3}}}})}};
}

// The carrier: flies in from the right and drops soldiers of the armoured middle rows from its
// hatch (SpawnPos) on the way.
J AirSupportTemplate() {
    J drops = J::array();
    for (int i = 8; i <= 13; ++i) drops.push_back(Numbered("NormalEnemy", i, 2));
    return J{{"name", "AirSupport"},
             {"tag", "AirSupport"},
             {"components", J::array({J{{"type", "AirSupport"},
                                        {"leftMoveSpeed", 2},
                                        {"spawnEnemy", drops},
                                        {"spawnPos", "./SpawnPos"}},
                                      SpriteComp("enemy_airsupport", 4300),
                                      J{{"type", "BoxCollider2D"}, {"size", {2.6, 1.0}}}})},
             {"children", J::array({J{{"name", "SpawnPos"}, {"position", {0, -0.9, 0}}}})}};
}

struct Schedule {
    const char* field;
    const char* prefix;
    int templates;
    int digits;
    std::vector<float> distance;  // bands + 1 boundaries, metres
    std::vector<float> rate;      // metres between spawns, per band
};

constexpr float kEnd = 100000;  // past any run

const std::vector<Schedule> kSchedules = {
    {"normalEnemy",
     "NormalEnemy",
     23,
     2,
     {0, 150, 400, 800, 1400, 2200, 3500, 5000, kEnd},
     {10, 8, 7, 7, 7, 7, 6.5f, 6.5f}},
    {"fatEnemy",
     "FatEnemy",
     23,
     2,
     {60, 300, 700, 1200, 1900, 2800, 4000, 5500, kEnd},
     {32, 26, 25, 24, 23, 22, 21, 20}},
    {"dogEnemy",
     "DogEnemy",
     4,
     1,
     {250, 600, 1000, 1600, 2400, 3500, 5000, kEnd},
     {45, 40, 36, 32, 28, 26, 24}},
    {"giantEnemy", "GiantEnemy", 8, 1, {700, 1300, 2000, 3000, 4200, 5500, kEnd}, {90, 80, 70, 60, 55, 50}},
    {"rocket", "Rocket", 3, 1, {350, 900, 1600, 2600, 4000, kEnd}, {90, 70, 55, 45, 38}},
    {"tank",
     "Tank",
     1,
     0,
     {1000, 1500, 2100, 2800, 3600, 4500, 5500, 7000, kEnd},
     {220, 180, 150, 130, 110, 100, 90, 80}},
    {"airSupport",
     "AirSupport",
     1,
     0,
     {1200, 2000, 3000, 4000, 5200, 6500, kEnd},
     {300, 260, 220, 190, 170, 150}},
    {"wire", "Wire", 1, 0, {120, 500, 1000, 1800, 2800, 4000, kEnd}, {70, 55, 45, 38, 32, 28}},
    {"spikeball", "Spikeball", 1, 0, {600, 1100, 1800, 2700, 3800, 5000, kEnd}, {90, 70, 55, 45, 38, 32}},
};

J SpawnerRig() {
    J spawner{{"type", "Spawner"}};
    for (const Schedule& s : kSchedules) {
        J names = J::array();
        for (int i = 0; i < s.templates; ++i) names.push_back(Numbered(s.prefix, i, s.digits));
        spawner[std::string(s.field)] = names;
        spawner[std::string(s.field) + "SpawnRate"] = s.rate;
        spawner[std::string(s.field) + "SpawnDistance"] = s.distance;
    }
    // Eleven entry heights over the floor band, a spare one above, and the carrier's altitude.
    J points = J::array(), refs = J::array();
    for (int i = 0; i < 13; ++i) {
        float x = 11, y = 1.0f - 0.38f * static_cast<float>(i);
        if (i == 11) y = 2.2f;
        if (i == 12) x = 12.5f, y = 3.6f;
        std::string n = Numbered("SpawnPoint", i, 2);
        points.push_back(J{{"name", n}, {"position", {x, y, 0}}});
        refs.push_back("./" + n);
    }
    spawner["spawnRight"] = refs;
    spawner["box"] = "Box";
    spawner["boxSpawnProbability"] = 0.1;
    spawner["boxSpawnWaitTime"] = 10;
    spawner["coinDropTime"] = 2;
    return J{{"name", "Spawner"}, {"components", J::array({spawner})}, {"children", points}};
}

// Floats of the tables come out as their nearest short decimal.
void Round(J& j) {
    if (j.is_number_float()) {
        j = std::round(j.get<double>() * 10000) / 10000;
    } else if (j.is_structured()) {
        for (auto& e : j) Round(e);
    }
}

bool Flat(const J& j) {
    if (!j.is_array()) return false;
    for (const auto& e : j)
        if (e.is_structured()) return false;
    return true;
}

// Objects one field a line, arrays of plain values on one line: short files that diff well.
void Print(std::ostream& out, const J& j, int indent) {
    std::string pad(static_cast<std::size_t>(indent), ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out << "{}";
            return;
        }
        out << "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            out << pad << "  " << J(it.key()).dump() << ": ";
            Print(out, it.value(), indent + 2);
            out << (i + 1 < j.size() ? ",\n" : "\n");
        }
        out << pad << "}";
    } else if (j.is_array() && !Flat(j)) {
        out << "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out << pad << "  ";
            Print(out, j[i], indent + 2);
            out << (i + 1 < j.size() ? ",\n" : "\n");
        }
        out << pad << "]";
    } else if (j.is_array()) {
        out << "[";
        for (std::size_t i = 0; i < j.size(); ++i) out << (i ? ", " : "") << j[i].dump();
        out << "]";
    } else {
        out << j.dump();
    }
}

void Write(const std::filesystem::path& dir, const std::string& name, J j) {
    Round(j);
    std::ofstream out(dir / (name + ".json"));
    Print(out, j, 0);
    out << "\n";
    if (!out) throw std::runtime_error("cannot write " + (dir / (name + ".json")).string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gen_enemies <data dir>\n";
        return 2;
    }
    try {
        std::filesystem::path dir = std::filesystem::path(argv[1]) / "templates";
        std::filesystem::create_directories(dir);
        auto kind = [&](const Kind& k, const std::vector<EnemyRow>& rows) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                std::string name = Numbered(k.prefix, static_cast<int>(i), k.digits);
                Write(dir, name, EnemyTemplate(k, rows[i], name));
            }
        };
        kind(kSoldier, kNormal);
        kind(kFat, kFatRows);
        kind(kDog, kDogRows);
        kind(kGiant, kGiantRows);
        for (std::size_t i = 0; i < kRockets.size(); ++i) {
            std::string name = Numbered("Rocket", static_cast<int>(i), 1);
            Write(dir, name, RocketTemplate(kRockets[i], name));
        }
        Write(dir, "Tank", TankTemplate());
        Write(dir, "TankMissile", MissileTemplate());
        Write(dir, "AirSupport", AirSupportTemplate());
        Write(dir, "SpawnerRig", SpawnerRig());
    } catch (const std::exception& e) {
        std::cerr << "gen_enemies: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
