#pragma once
// Host and ad services for tests: every call is recorded, and each answers as the test says:
// when told, on its own after some frames, never, or with a failure.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services/AdService.h"
#include "platform/services/AnswerQueue.h"
#include "platform/services/HostActivity.h"

namespace qv {

class RecordingHostActivity : public HostActivity {
  public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };
    std::vector<Call> calls;
    // Methods that fail (HostError); with `noActivity` every call fails.
    std::set<std::string> failing;
    bool noActivity = false;
    // Answers of the panels' Set calls: method -> the text sent back, `replyFrames` later, to the
    // object and method the call named. A method not listed is never answered.
    std::map<std::string, std::string> setAnswers;
    int replyFrames = 1;
    // The package check.
    std::set<std::string> installed;
    bool packageQueryFails = false;
    std::vector<std::string> packageQueries;
    std::vector<std::string> openedAddresses;
    int quits = 0;

    explicit RecordingHostActivity(Engine& engine);
    AnswerQueue& answers() { return answers_; }

    void CallActivity(const std::string& method, const std::vector<std::string>& args) override;
    bool HasLaunchIntent(const std::string& packageId) override;
    bool OpenAddress(const std::string& address) override;
    void Quit() override { ++quits; }

    // The host's report of a watched video, sent now (between frames) or `frames` later.
    void ReportVideoWatched();
    void ReportVideoWatchedLater(int frames);
    // Calls of `method`, and calls of it with exactly these texts.
    int Count(const std::string& method) const;
    int Count(const std::string& method, const std::vector<std::string>& args) const;

  private:
    Engine& engine_;
    AnswerQueue answers_;
};

class RecordingAdService : public AdService {
  public:
    enum class Load { After, Never, Fails };
    // How each load of an interstitial goes: ready `loadFrames` frames later, never, or failed.
    Load load = Load::After;
    int loadFrames = 1;
    std::vector<std::string> calls;  // "Create ID", "Load", "Show", "Show unloaded", "Rewarded NAME"

    explicit RecordingAdService(Engine& engine);
    ~RecordingAdService() override;
    AnswerQueue& answers() { return answers_; }

    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    void ShowRewardedVideo(const std::string& reward, std::function<void()> completed) override;

    // An interstitial on screen is closed by the player.
    bool showing() const;
    void CloseInterstitial();
    // The rewarded video on screen is watched to the end (true) or closed early (false).
    bool rewardedShowing() const { return static_cast<bool>(rewarded_); }
    void FinishRewarded(bool watched);
    int Count(const std::string& prefix) const;

  private:
    class Ad;
    AnswerQueue answers_;
    std::vector<Ad*> ads_;
    std::function<void()> rewarded_;
};

}  // namespace qv
