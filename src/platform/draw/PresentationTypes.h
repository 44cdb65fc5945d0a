#pragma once
// Registers the drawing, interface, animation and audio component types by name, so scene data
// can use them. Call once at start-up, next to the other registration lists.
namespace qv {

void RegisterPresentationTypes();

}  // namespace qv
