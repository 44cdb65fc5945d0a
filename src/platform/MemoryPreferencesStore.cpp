/*
 * Keeps preferences in two in-memory tables: the setters, getters and deletes work on current_,
 * and Save copies it whole into committed_. Values written since the last successful Save are
 * therefore in current_ alone, and SimulateRestart drops them by copying the other way.
 */
#include "platform/MemoryPreferencesStore.h"

namespace qv {

void MemoryPreferencesStore::SetInt(std::string_view key, std::int32_t value) { current_.Set(key, value); }
void MemoryPreferencesStore::SetFloat(std::string_view key, float value) { current_.Set(key, value); }
void MemoryPreferencesStore::SetDouble(std::string_view key, double value) { current_.Set(key, value); }
void MemoryPreferencesStore::SetBool(std::string_view key, bool value) { current_.Set(key, value); }
void MemoryPreferencesStore::SetString(std::string_view key, std::string_view value) {
    // The table gets its own std::string, so the caller's buffer may go away after the call.
    current_.Set(key, std::string(value));
}

std::int32_t MemoryPreferencesStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return current_.GetInt(key, defaultValue);
}
float MemoryPreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    return current_.GetFloat(key, defaultValue);
}
double MemoryPreferencesStore::GetDouble(std::string_view key, double defaultValue) const {
    return current_.GetDouble(key, defaultValue);
}
bool MemoryPreferencesStore::GetBool(std::string_view key, bool defaultValue) const {
    return current_.GetBool(key, defaultValue);
}
std::string MemoryPreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return current_.GetString(key, defaultValue);
}

bool MemoryPreferencesStore::HasKey(std::string_view key) const { return current_.Has(key); }
void MemoryPreferencesStore::DeleteKey(std::string_view key) { current_.Erase(key); }
void MemoryPreferencesStore::DeleteAll() { current_.Clear(); }

bool MemoryPreferencesStore::Save() {
    // A failed Save leaves committed_ and saveCount_ as they were, while current_ keeps the
    // unsaved values for a later try.
    if (failSaves_) return false;
    committed_ = current_;
    ++saveCount_;
    return true;
}

}  // namespace qv
