#pragma once
// Stores the profile in the preferences store (a key per field plus the save string), keeps the
// time stamp for the supply timer, saves on pause and quit, and counts nested pauses of game time.
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"

namespace qv {

class PreferencesStore;
class Clock;
class DataManager;

class SaveAndLoad : public Component {
    QV_COMPONENT(SaveAndLoad)
public:
    static SaveAndLoad* Instance() { return instance_.get(); }

    static int languageNum;
    static bool isNotFirst;
    static bool errorOccur;

    bool isFirst = true;
    int64_t currentDate = 0;    // UTC ticks of the last CalculateDifferenceTime
    double difference = 0;      // seconds, as computed by the last CalculateDifferenceTime
    int timeScaleZeroNumber = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SaveData();
    void LoadData();
    std::string GetSaveString() const;
    void LoadFromString(const std::string& savedData);
    void SaveDataByString();
    void LoadDataByString();
    void SaveTimeData();
    float CalculateDifferenceTime();
    void ExitGame();
    void TimeScaleStopController();
    void TimeScaleRestoreController();
    void SetLanguage();

    static constexpr int kSaveStringValues = 113;

    static void Describe(TypeBuilder<SaveAndLoad>& t);

private:
    PreferencesStore* store() const;
    DataManager& profile() const;
    void Commit();
    void CallSupplyTimer();

    bool exiting_ = false;
    static CompRef<SaveAndLoad> instance_;
};

}  // namespace qv
