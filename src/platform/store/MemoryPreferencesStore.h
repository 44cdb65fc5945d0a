#pragma once

#include "platform/store/TablePreferencesStore.h"

namespace qv {

// Test double of the preferences store: same read rules, nothing on disk. It remembers what
// the last successful Save committed, so a test can tell saved values from unsaved ones and
// simulate an application restart, and it can be told to fail saves.
class MemoryPreferencesStore : public TablePreferencesStore {
  public:
    bool Save() override;

    void SetFailSaves(bool fail) { failSaves_ = fail; }
    int SaveCount() const { return saveCount_; }  // successful saves only
    const PreferenceTable& Committed() const { return committed_; }
    const PreferenceTable& Current() const { return current_; }
    // What a fresh start of the application would read: the last committed values.
    void SimulateRestart() { current_ = committed_; }

  private:
    PreferenceTable committed_;
    bool failSaves_ = false;
    int saveCount_ = 0;
};

}  // namespace qv
