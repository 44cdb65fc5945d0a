#pragma once
// Named ad points passed to the host activity by method name, with the callbacks the host's report
// of a watched video runs.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class ADManager : public Component {
    QV_COMPONENT(ADManager)
  public:
    enum class ADName {
        None,
        ShowStart,
        ShowHome,
        ShowSetting,
        ShowWinAndLose,
        ShowBackLab,
        Show30sYS,
        ShowShopButton,
        ShowVideo_GetBox,
        ShowVideo_GetMoney,
        ShowVideo_GetX2Money
    };
    static constexpr int kADNameCount = 11;
    using CallBacks = std::array<std::function<void()>, kADNameCount>;

    // The one ad-point manager: an existing one is looked for, else one is made.
    static ADManager* Instance();
    static ADName CurrentAD() { return currentAD; }
    static CallBacks& CallBackDictionary();
    static const char* Name(ADName point);
    static void CreateInstance();
    static void InitCallBacks();

    // Passes the point to the host and leaves the callback for it; None is ignored.
    static void ShowAD(ADName point, std::function<void()> callback);
    // Calls the host activity's method `method` with `args`; a failure on the way is dropped.
    // Returns whether the call went through.
    static bool CallHost(const std::string& method, const std::vector<std::string>& args);
    // The host's report of a watched video: runs the callback of the current point.
    void Video_CallBack(std::string result);
    QV_METHOD(Video_CallBack);
    // Opens the game's own store page (review button).
    static void OpenStorePage();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static ADName currentAD;
    QV_STATIC(currentAD);
    // Whether the callback map has been built in this life of the application.
    static bool callBacksBuilt;
    QV_STATIC(callBacksBuilt);

  private:
    static void PassOn(ADName point);
    static CompRef<ADManager> instance_;
    static CallBacks callBackDictionary_;
};

}  // namespace qv

QV_ENUM_NAMES(qv::ADManager::ADName, "None", "ShowStart", "ShowHome", "ShowSetting", "ShowWinAndLose",
              "ShowBackLab", "Show30sYS", "ShowShopButton", "ShowVideo_GetBox", "ShowVideo_GetMoney",
              "ShowVideo_GetX2Money")
