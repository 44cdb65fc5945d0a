/*
 * Keeps lists of ready-made objects so that a run can reuse them. Start fills one list per
 * template with inactive copies, and the GetPooled calls look through their own list by way of
 * Take. The active flag is the sole mark of free or taken, so a user returns an object just by
 * deactivating it.
 */
#include "world/ObjectPooler.h"

#include <nlohmann/json.hpp>

namespace qv {

ObjectPooler* ObjectPooler::current = nullptr;

QV_DEFINE_FIELDS(ObjectPooler);

void ObjectPooler::Awake() { current = this; }

void ObjectPooler::OnDestroy() {
    // The comparison keeps a pooler that is destroyed late from clearing the pointer a newer one
    // has already set in Awake.
    if (current == this) current = nullptr;
}

void ObjectPooler::Start() {
    Fill(coin, coinPooledAmount, coinPooledObjects);
    Fill(projectile0, projectile0PooledAmount, projectile0PooledObjects);
    Fill(projectile1, projectile1PooledAmount, projectile1PooledObjects);
    Fill(smallMeat, smallMeatPooledAmount, smallMeatPooledObjects);
    Fill(bigMeat, bigMeatPooledAmount, bigMeatPooledObjects);
}

void ObjectPooler::Fill(const TemplateRef& tmpl, int32_t amount, std::vector<ObjRef>& list) {
    list.clear();
    if (tmpl.empty()) return;
    const std::string source = "templates/" + tmpl.name + ".json";
    for (int32_t i = 0; i < amount; ++i) {
        // Built inactive, so a bullet does not aim and a meat piece does not pick its picture
        // until someone takes it.
        Json data = engine().TemplateData(tmpl.name);
        data["active"] = false;
        list.emplace_back(engine().InstantiateJson(data, source));
    }
}

// Returns the first inactive entry: with entries 0 and 1 active and 2 inactive, it gives 2. The
// object is not marked as taken here, so a second call before the caller activates it returns the
// same one. Entries that resolve to null are passed over.
GameObject* ObjectPooler::Take(const TemplateRef& tmpl, std::vector<ObjRef>& list) {
    for (const ObjRef& r : list)
        if (GameObject* go = r.get(); go && !go->activeSelf()) return go;
    if (!willGrow || tmpl.empty()) return nullptr;
    GameObject* go = engine().Instantiate(tmpl.name, {});
    // The fresh copy joins the list, so a pool that has grown can hand it out again later.
    list.emplace_back(go);
    return go;
}

GameObject* ObjectPooler::GetPooledCoin() { return Take(coin, coinPooledObjects); }
GameObject* ObjectPooler::GetPooledProjectile0() { return Take(projectile0, projectile0PooledObjects); }
GameObject* ObjectPooler::GetPooledProjectile1() { return Take(projectile1, projectile1PooledObjects); }
GameObject* ObjectPooler::GetPooledSmallMeat() { return Take(smallMeat, smallMeatPooledObjects); }
GameObject* ObjectPooler::GetPooledBigMeat() { return Take(bigMeat, bigMeatPooledObjects); }

}  // namespace qv
