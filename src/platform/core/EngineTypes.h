#pragma once
// The registration of the engine layer's component types (the physics shapes and bodies). Each
// layer has one such function, and each also registers the layers below it:
// RegisterEngineTypes, RegisterPresentationTypes (drawing, interface, audio), RegisterGameTypes
// (the game) and RegisterAllTypes (the program). Safe to call more than once.
namespace qv {

void RegisterEngineTypes();

}  // namespace qv
