#pragma once
// Registers the drawing, interface, animation and audio component types by name, so scene data
// can use them, and the engine layer's below them (see platform/core/EngineTypes.h).
namespace qv {

void RegisterPresentationTypes();

}  // namespace qv
