/*
 * Commits by copying the current table; a refused Save changes nothing.
 */
#include "platform/store/MemoryPreferencesStore.h"

namespace qv {

bool MemoryPreferencesStore::Save() {
    if (failSaves_) return false;
    committed_ = current_;
    ++saveCount_;
    return true;
}

}  // namespace qv
