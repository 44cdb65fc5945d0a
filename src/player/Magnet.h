#pragma once
// The magnet's pull field, kept on the creature. Its circular trigger and the force of its point
// field are set by the magnet card; the field pulls what carries a body: coins, meat and boxes.
#include "platform/core/Engine.h"

namespace qv {

class Magnet : public Component {
    QV_COMPONENT(Magnet)
  public:
    ObjRef playerTransform;
    QV_FIELD(playerTransform);

    void Update() override;
};

}  // namespace qv
