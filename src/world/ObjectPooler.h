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
    QV_FIELD(coin);
    int32_t coinPooledAmount = 1;
    QV_FIELD(coinPooledAmount, qv::FieldRange{-std::numeric_limits<double>::infinity(), 1000});  // 0 or less: none
    std::vector<ObjRef> coinPooledObjects;
    QV_STATE(coinPooledObjects);
    TemplateRef projectile0;
    QV_FIELD(projectile0);
    int32_t projectile0PooledAmount = 5;
    QV_FIELD(projectile0PooledAmount, qv::FieldRange{-std::numeric_limits<double>::infinity(), 1000});  // 0 or less: none
    std::vector<ObjRef> projectile0PooledObjects;
    QV_STATE(projectile0PooledObjects);
    TemplateRef projectile1;
    QV_FIELD(projectile1);
    int32_t projectile1PooledAmount = 5;
    QV_FIELD(projectile1PooledAmount, qv::FieldRange{-std::numeric_limits<double>::infinity(), 1000});  // 0 or less: none
    std::vector<ObjRef> projectile1PooledObjects;
    QV_STATE(projectile1PooledObjects);
    TemplateRef smallMeat;
    QV_FIELD(smallMeat);
    int32_t smallMeatPooledAmount = 1;
    QV_FIELD(smallMeatPooledAmount, qv::FieldRange{-std::numeric_limits<double>::infinity(), 1000});  // 0 or less: none
    std::vector<ObjRef> smallMeatPooledObjects;
    QV_STATE(smallMeatPooledObjects);
    TemplateRef bigMeat;
    QV_FIELD(bigMeat);
    int32_t bigMeatPooledAmount = 1;
    QV_FIELD(bigMeatPooledAmount, qv::FieldRange{-std::numeric_limits<double>::infinity(), 1000});  // 0 or less: none
    std::vector<ObjRef> bigMeatPooledObjects;
    QV_STATE(bigMeatPooledObjects);
    bool willGrow = true;
    QV_FIELD(willGrow);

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

  private:
    void Fill(const TemplateRef& tmpl, int32_t amount, std::vector<ObjRef>& list);
    GameObject* Take(const TemplateRef& tmpl, std::vector<ObjRef>& list);
};

}  // namespace qv
