#pragma once
// A part of the engine above the core that keeps state of its own in each engine (the physics
// world). The components that belong to it make it on first use (Engine::System); the engine steps
// every system in the frame's contact phase, in the order they were made, and never needs to know
// what they are.
namespace qv {

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void Step(float gameDeltaSeconds) = 0;
};

}  // namespace qv
