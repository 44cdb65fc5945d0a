#pragma once

namespace qv {

// The one list of every component type the program knows by name. Safe to call more than once.
void RegisterAllTypes();

}  // namespace qv
