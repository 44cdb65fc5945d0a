#pragma once
// The desktop in place of a phone's host application and ad services. A video point shows a
// sponsor break in the game (a panel that counts a few seconds of real time down, with the reward
// it earns) and then reports the watched video to the object "ADManager"; the interstitial is a
// short break with a close button; the other ad points are only logged. A video is shown only when
// the fill rule of data/desktop_host.json has one ready (as an ad service answers "no video" most of
// the time); otherwise the game's ad-error panel opens and nothing is granted. The publisher panels
// and the package check are answered from the same file, and addresses open in the desktop's
// browser (https only, as one argument, never through a shell). With the breaks turned off a ready
// video counts as watched at once.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/JsonCodec.h"
#include "platform/core/Object.h"
#include "platform/desktop/DesktopHostConfig.h"
#include "platform/services/AdService.h"
#include "platform/services/AnswerQueue.h"
#include "platform/services/HostActivity.h"

namespace qv {

class Engine;

class DesktopHost : public HostActivity, public AdService, public AdBreakSwitch {
  public:
    using LogFn = std::function<void(const std::string&)>;
    // Starts a program from an argument list; false with the reason when it could not.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string* why)>;

    // Reads the engine's data folder's desktop_host.json; a missing or bad file is logged and the
    // defaults are used (five-second breaks, no panel answers, nothing installed).
    DesktopHost(Engine& engine, LogFn log);
    ~DesktopHost() override;
    // Reads a desktop_host.json as the host does; throws a DataError naming the file and the field
    // at fault (the start refuses it).
    static void CheckConfig(const std::filesystem::path& file);
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // The language of the breaks' texts (0 English, 1 Korean, 2 Romanian, 3 Chinese).
    void SetLanguageSource(std::function<int()> language) { language_ = std::move(language); }
    // How addresses are opened (default: the desktop's opener, started without a shell). A
    // launcher that returns true with a note in its text stood in for the opener (a headless run):
    // the game goes on as after an opened address and the log says what happened instead.
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Where the player's choice to turn the breaks off is kept.
    void SetBreaksOffStore(std::function<void(bool)> store) { storeBreaksOff_ = std::move(store); }
    void SetBreaksOffWithoutStoring(bool off) { breaksOff_ = off; }
    // The fill rule's memory across sittings (when each offer's last video was watched, and every
    // watch of the last 24 hours, in seconds of the game's clock): restored from what the store was
    // last given, and given to the store after each watched video.
    void RestoreFill(const Json& state);
    void SetFillStore(std::function<void(const Json&)> store) { storeFill_ = std::move(store); }
    Json FillState() const;
    // Whether the fill rule has a video ready for the offer (a video point or a rewarded video's
    // name); when not, why (for the log).
    bool VideoReady(const std::string& offer, std::string* why = nullptr) const;

    void CallActivity(const std::string& method, const std::vector<std::string>& args) override;
    bool HasLaunchIntent(const std::string& packageId) override;
    bool OpenAddress(const std::string& address) override;
    void Quit() override;
    bool CanRestart() const override { return true; }
    bool Restart() override;

    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    void ShowRewardedVideo(const std::string& reward, std::function<void()> completed) override;

    bool BreaksOff() const override { return breaksOff_; }
    void SetBreaksOff(bool off) override;

    // The break on screen ("" none, "sponsor", "interstitial").
    const std::string& breakShown() const { return break_.kind; }
    double videoSeconds() const { return config_.videoSeconds; }
    const DesktopHostConfig& config() const { return config_; }

  private:
    class Interstitial;
    struct Break {
        std::string kind;
        ObjRef screen;
        double endsAt = 0;
        std::function<void()> completed;  // sponsor: the reward
        Interstitial* ad = nullptr;       // interstitial: whose close to report
    };

    void Pump();
    // A video for the offer: shown (or counted at once with the breaks off) when the fill rule has
    // one ready, otherwise the ad-error panel; `completed` runs once it has been watched.
    void ShowVideo(const std::string& offer, std::function<void()> completed);
    void CountWatched(const std::string& offer);
    double FillNow() const;
    void ShowSponsorBreak(const std::string& reward, std::function<void()> completed);
    void ShowInterstitialBreak(Interstitial& ad);
    GameObject* OpenScreen(const std::string& templateName);
    void FillSponsor(GameObject& screen);
    void EndBreak(bool watched);
    std::string Localized(const DesktopHostConfig::LanguageTexts& texts) const;
    // The text in the player's language, or its key where the file gives none.
    std::string Said(const DesktopHostConfig::LanguageTexts& texts, const char* key) const;
    int Language() const;
    double Now() const;
    void Log(const std::string& line) const {
        if (log_) log_(line);
    }

    Engine& engine_;
    LogFn log_;
    std::function<int()> language_;
    Launcher launcher_;
    std::function<void(bool)> storeBreaksOff_;
    AnswerQueue answers_;
    DesktopHostConfig config_;
    bool breaksOff_ = false;
    std::function<void(const Json&)> storeFill_;
    std::map<std::string, double> lastWatched_;  // by offer
    std::vector<double> watched_;                // every watch of the last 24 hours
    Break break_;
    std::vector<Interstitial*> ads_;
    int sponsorTurn_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
