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
    QV_STATIC(languageNum);
    static bool isNotFirst;
    QV_STATIC(isNotFirst);
    static bool errorOccur;
    QV_STATIC(errorOccur);

    bool isFirst = true;
    QV_STATE(isFirst);
    int64_t currentDate = 0;  // UTC ticks of the last CalculateDifferenceTime
    QV_STATE(currentDate);
    double difference = 0;  // seconds, as computed by the last CalculateDifferenceTime
    QV_STATE(difference);
    int timeScaleZeroNumber = 0;
    QV_STATE(timeScaleZeroNumber);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SaveData();
    QV_METHOD(SaveData);
    void LoadData();
    QV_METHOD(LoadData);
    std::string GetSaveString() const;
    QV_METHOD(GetSaveString);
    void LoadFromString(const std::string& savedData);
    QV_METHOD(LoadFromString);
    void SaveDataByString();
    void LoadDataByString();
    void SaveTimeData();
    QV_METHOD(SaveTimeData);
    float CalculateDifferenceTime();
    QV_METHOD(CalculateDifferenceTime);
    void ExitGame();
    QV_METHOD(ExitGame);
    // As ExitGame, but the game starts again in-process where the host can (the desktop); a host
    // that cannot quits as ExitGame does.
    void RestartGame();
    void TimeScaleStopController();
    QV_METHOD(TimeScaleStopController);
    void TimeScaleRestoreController();
    QV_METHOD(TimeScaleRestoreController);
    // Lets go of every stop of game time at once (a scene left with the pauses it held).
    void ReleaseAllPauses();
    void SetLanguage();

    static constexpr int kSaveStringValues = 113;

  private:
    PreferencesStore* store() const;
    DataManager& profile() const;
    void Commit();
    bool CallSupplyTimer();  // false when the scene has no depot
    void SaveTimeDataWhereCounted();

    bool exiting_ = false;
    static CompRef<SaveAndLoad> instance_;
};

}  // namespace qv
