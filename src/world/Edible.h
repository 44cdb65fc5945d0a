#pragma once
// Base of everything the creature can eat: what a bite gives, scrolling against the floor,
// removal at the end line and drawing order by height. Enemies, rockets and tanks derive from it.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class SpriteRenderer;

class Edible : public Component {
    QV_COMPONENT(Edible)
  public:
    // Drawing-order steps per world unit of height: lower on screen draws in front.
    static float sortLayerRatio;
    QV_STATIC(sortLayerRatio);

    bool notEatable = false;
    QV_FIELD(notEatable);
    float moveSpeed = 2;  // own speed to the right, against the scroll
    QV_FIELD(moveSpeed, qv::InRange(-1000, 1000));
    float recoverHealthAmount = 5;
    QV_FIELD(recoverHealthAmount);
    float increaseExpAmount = 1;
    QV_FIELD(increaseExpAmount);
    double dropGold = 1;
    QV_FIELD(dropGold);
    bool isObjectPool = false;
    QV_FIELD(isObjectPool);
    bool coin = false;
    QV_FIELD(coin);
    bool meat = false;
    QV_FIELD(meat);
    std::vector<int32_t> originalSortLayer;
    QV_STATE(originalSortLayer);
    std::vector<CompRef<SpriteRenderer>> spriteRenderers;
    QV_STATE(spriteRenderers);

    // Hooks: creation is empty here; the first activation records the drawing order.
    // Derived classes call these from their own or replace them.
    void Awake() override {}
    void Start() override { InitSortLayerOrder(); }
    // A pooled piece comes back still: the magnet's pull of its last life is forgotten.
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    void InitSortLayerOrder();
    QV_METHOD(InitSortLayerOrder);
    void ChangeSortLayerOrder();
    QV_METHOD(ChangeSortLayerOrder);

    // The height rule shared with hazards: template order plus height x ratio, truncated.
    static int SortOrderAt(int32_t original, float height);
    // Records the renderers of `go` and its children (depth first) with their template orders.
    static void RecordSortLayers(GameObject& go, std::vector<CompRef<SpriteRenderer>>& renderers,
                                 std::vector<int32_t>& orders);
    static void ApplySortLayers(float height, const std::vector<CompRef<SpriteRenderer>>& renderers,
                                const std::vector<int32_t>& orders);
};

}  // namespace qv
