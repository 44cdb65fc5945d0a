#pragma once
// Creates the world's objects by distance band.
#include "platform/Engine.h"

namespace qv {

class Spawner : public Component {
    QV_COMPONENT(Spawner)
public:
    bool spawning = false;
    void StartSpawnObject() { spawning = true; }
    static void Describe(TypeBuilder<Spawner>& t) {
        t.state("spawning", &Spawner::spawning).method("StartSpawnObject", &Spawner::StartSpawnObject);
    }
};

}  // namespace qv
