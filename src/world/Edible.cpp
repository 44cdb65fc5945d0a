/*
 * Moves a piece against the scroll, takes it out at the end line and derives its drawing order
 * from its height. Template orders are recorded first, and later orders are computed from them, so
 * repeated updates do not add up.
 */
#include "world/Edible.h"

#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "run/GameManager.h"
#include "run/Tags.h"

namespace qv {

float Edible::sortLayerRatio = -1000;

QV_DEFINE_FIELDS(Edible);

// With the ratio at -1000, an original order of 5 becomes 1505 at height -1.5 and -1495 at height
// 1.5.
int Edible::SortOrderAt(int32_t original, float height) {
    // Truncation towards zero, as the integer cast does.
    return original + static_cast<int>(height * sortLayerRatio);
}

// Must run before ApplySortLayers has touched the renderers, or the shifted orders would be taken
// as the base.
void Edible::RecordSortLayers(GameObject& go, std::vector<CompRef<SpriteRenderer>>& renderers,
                              std::vector<int32_t>& orders) {
    renderers.clear();
    orders.clear();
    for (SpriteRenderer* sr : go.GetComponentsInChildren<SpriteRenderer>(true)) {
        renderers.emplace_back(sr);
        orders.push_back(sr->sortingOrder);
    }
}

void Edible::ApplySortLayers(float height, const std::vector<CompRef<SpriteRenderer>>& renderers,
                             const std::vector<int32_t>& orders) {
    for (std::size_t i = 0; i < renderers.size() && i < orders.size(); ++i)
        if (SpriteRenderer* sr = renderers[i].get()) sr->sortingOrder = SortOrderAt(orders[i], height);
}

void Edible::InitSortLayerOrder() {
    RecordSortLayers(*gameObject(), spriteRenderers, originalSortLayer);
    ChangeSortLayerOrder();
}

void Edible::ChangeSortLayerOrder() {
    ApplySortLayers(transform().position().y, spriteRenderers, originalSortLayer);
}

void Edible::OnEnable() {
    if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) body->velocity = {};
}

void Edible::Update() {
    // At scroll speed 3 and own speed 2 the piece slides left at 1 unit/s.
    const float dx = (GameManager::playerMoveSpeed - moveSpeed) * engine().time().deltaTime;
    transform().Translate({-dx, 0, 0});
}

void Edible::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject()->CompareTag(tags::EndLine)) return;
    if (isObjectPool)
        gameObject()->SetActive(false);
    else
        engine().Destroy(gameObject());
}

}  // namespace qv
