/*
 * Implements the typed reads, writes and deletions of a preferences store by forwarding them to
 * one in-memory table. Writes change that table at once and reads see them without a Save. Save
 * itself stays abstract here, so a derived store decides how the table is committed.
 */
#pragma once

#include "platform/store/PreferenceTable.h"
#include "platform/store/PreferencesStore.h"

#include <type_traits>

namespace qv {

// TypeOf converts by position, so float, double and bool between these two must also stay in the
// order of StoredType.
static_assert(std::is_same_v<std::variant_alternative_t<0, PreferenceValue>, std::int32_t> &&
                  std::is_same_v<std::variant_alternative_t<4, PreferenceValue>, std::string>,
              "TypeOf maps the value alternatives onto StoredType in order");

// The typed reads and writes of a preferences store, kept in one in-memory table. The stores
// differ only in how Save commits that table.
class TablePreferencesStore : public PreferencesStore {
  public:
    void SetInt(std::string_view key, std::int32_t value) override { current_.Set(key, value); }
    void SetFloat(std::string_view key, float value) override { current_.Set(key, value); }
    void SetDouble(std::string_view key, double value) override { current_.Set(key, value); }
    void SetBool(std::string_view key, bool value) override { current_.Set(key, value); }
    // Copies the text, so the caller's view need not outlive the call.
    void SetString(std::string_view key, std::string_view value) override { current_.Set(key, std::string(value)); }

    using PreferencesStore::GetBool;
    using PreferencesStore::GetDouble;
    using PreferencesStore::GetFloat;
    using PreferencesStore::GetInt;
    using PreferencesStore::GetString;
    // These overrides would hide the one-argument getters of the base class; the using
    // declarations above keep them callable on this type.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override {
        return current_.GetInt(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue) const override { return current_.GetFloat(key, defaultValue); }
    double GetDouble(std::string_view key, double defaultValue) const override {
        return current_.GetDouble(key, defaultValue);
    }
    bool GetBool(std::string_view key, bool defaultValue) const override { return current_.GetBool(key, defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        return current_.GetString(key, defaultValue);
    }

    // The shift by one leaves 0 for None: a bool has index 3 and becomes 4, which is
    // StoredType::Bool.
    StoredType TypeOf(std::string_view key) const override {
        const PreferenceValue* value = current_.Find(key);
        // The alternatives of PreferenceValue in the order of StoredType after None.
        return value == nullptr ? StoredType::None : static_cast<StoredType>(value->index() + 1);
    }
    bool HasKey(std::string_view key) const override { return current_.Has(key); }
    void DeleteKey(std::string_view key) override { current_.Erase(key); }
    void DeleteAll() override { current_.Clear(); }

  protected:
    // Open to derived stores because Save has to read it, and a store may replace it as a whole.
    PreferenceTable current_;
};

}  // namespace qv
