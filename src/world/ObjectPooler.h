#pragma once
// Pools of the objects made most often in a run: coins, two bullet kinds, small and big meat.
// Taking an object means activating it; giving it back means deactivating it.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class ObjectPooler : public Component {
    QV_COMPONENT(ObjectPooler)
  public:
    static ObjectPooler* current;

    TemplateRef coin;
    int32_t coinPooledAmount = 1;
    std::vector<ObjRef> coinPooledObjects;
    TemplateRef projectile0;
    int32_t projectile0PooledAmount = 5;
    std::vector<ObjRef> projectile0PooledObjects;
    TemplateRef projectile1;
    int32_t projectile1PooledAmount = 5;
    std::vector<ObjRef> projectile1PooledObjects;
    TemplateRef smallMeat;
    int32_t smallMeatPooledAmount = 1;
    std::vector<ObjRef> smallMeatPooledObjects;
    TemplateRef bigMeat;
    int32_t bigMeatPooledAmount = 1;
    std::vector<ObjRef> bigMeatPooledObjects;
    bool willGrow = true;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A free (inactive) object of the pool or a fresh copy, not yet placed; null when the pool
    // is exhausted and may not grow. The caller places it and makes it active.
    GameObject* GetPooledCoin();
    GameObject* GetPooledProjectile0();
    GameObject* GetPooledProjectile1();
    GameObject* GetPooledSmallMeat();
    GameObject* GetPooledBigMeat();

    static void Describe(TypeBuilder<ObjectPooler>& t);

  private:
    void Fill(const TemplateRef& tmpl, int32_t amount, std::vector<ObjRef>& list);
    GameObject* Take(const TemplateRef& tmpl, std::vector<ObjRef>& list);
};

}  // namespace qv
