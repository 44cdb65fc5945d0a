#pragma once

#include "platform/PreferenceTable.h"
#include "platform/PreferencesStore.h"

namespace qv {

// Test double of the preferences store: same read rules, nothing on disk. It remembers what
// the last successful Save committed, so a test can tell saved values from unsaved ones and
// simulate an application restart, and it can be told to fail saves.
class MemoryPreferencesStore : public PreferencesStore {
  public:
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetDouble(std::string_view key, double value) override;
    void SetBool(std::string_view key, bool value) override;
    void SetString(std::string_view key, std::string_view value) override;

    using PreferencesStore::GetBool;
    using PreferencesStore::GetDouble;
    using PreferencesStore::GetFloat;
    using PreferencesStore::GetInt;
    using PreferencesStore::GetString;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    double GetDouble(std::string_view key, double defaultValue) const override;
    bool GetBool(std::string_view key, bool defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Save() override;

    void SetFailSaves(bool fail) { failSaves_ = fail; }
    int SaveCount() const { return saveCount_; }  // successful saves only
    const PreferenceTable& Committed() const { return committed_; }
    const PreferenceTable& Current() const { return current_; }
    // What a fresh start of the application would read: the last committed values.
    void SimulateRestart() { current_ = committed_; }

  private:
    PreferenceTable current_;
    PreferenceTable committed_;
    bool failSaves_ = false;
    int saveCount_ = 0;
};

}  // namespace qv
