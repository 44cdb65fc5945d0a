#pragma once
// The infestor ally: drifts in its rectangle and every coolTime seconds releases a parasite that
// hunts an enemy down and turns it into meat.
#include <vector>

#include "world/DriftingAlly.h"

namespace qv {

class Infestor : public DriftingAlly {
    QV_COMPONENT(Infestor, DriftingAlly)
  public:
    static constexpr double releaseSeconds = 0.3;

    CompRef<SpriteRenderer> infestorSpriteR;
    QV_FIELD(infestorSpriteR);
    std::vector<SpriteRef> infestorSprite;  // 0 at rest, 1 while releasing
    QV_FIELD(infestorSprite);
    TemplateRef parasite;
    QV_FIELD(parasite);
    float coolTime = 10;
    QV_FIELD(coolTime);

    void OnEnable() override;

  private:
    Routine ShootParasite();
    void ShowSprite(std::size_t i);
    bool started = false;
};

}  // namespace qv
