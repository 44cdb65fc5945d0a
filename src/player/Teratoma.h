#pragma once
// An orbiting growth that soaks up enemy bullets and shells.
#include "platform/core/Engine.h"

namespace qv {

class Teratoma : public Component {
    QV_COMPONENT(Teratoma)
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace qv
