#pragma once
// Named ad points passed to the host activity, with the callbacks of the video points.
#include <array>
#include <functional>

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

    static ADManager* Instance() { return instance_.get(); }
    static ADName CurrentAD() { return currentAD; }
    static const char* Name(ADName point);

    // Passes the point to the host and leaves the callback for it; None is ignored.
    static void ShowAD(ADName point, std::function<void()> callback);
    // The host's reply after a watched video: runs the callback of the current point.
    void Video_CallBack(std::string result);
    QV_METHOD(Video_CallBack);
    // Opens the game's own store page (review button).
    static void OpenStorePage();

    void Awake() override;
    void OnDestroy() override;

    static ADName currentAD;
    static std::array<std::function<void()>, kADNameCount> callBackDictionary;

private:
    static CompRef<ADManager> instance_;
};

}  // namespace qv

QV_ENUM_NAMES(qv::ADManager::ADName, "None", "ShowStart", "ShowHome", "ShowSetting", "ShowWinAndLose", "ShowBackLab",
              "Show30sYS", "ShowShopButton", "ShowVideo_GetBox", "ShowVideo_GetMoney", "ShowVideo_GetX2Money")
