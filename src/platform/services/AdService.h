#pragma once
// The ad services the game shows itself: interstitials made for an ad unit id, loaded with a
// request and shown when loaded, and a rewarded video that reports each completed view.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// A request for an ad; the default one asks for nothing in particular.
struct AdRequest {
    std::vector<std::string> keywords;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    // Starts loading; IsLoaded() turns true when the ad is ready (later, never inside the call).
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the ad when it is loaded; otherwise nothing happens. Showing uses the loaded ad up.
    virtual void Show() = 0;
    // Runs when a shown ad is closed.
    void OnAdClosed(std::function<void()> handler) { closed_ = std::move(handler); }

  protected:
    void RaiseClosed() {
        if (closed_) closed_();
    }

  private:
    std::function<void()> closed_;
};

class AdService {
  public:
    virtual ~AdService() = default;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    // Shows a rewarded video for the reward named `reward` (the reward's own texts are the
    // service's); `completed` runs once when it has been watched to the end, never when it was
    // closed early or could not be shown.
    virtual void ShowRewardedVideo(const std::string& reward, std::function<void()> completed) = 0;
};

// The player's choice to turn the ad breaks off (then videos count as watched at once). A
// platform without the choice has no such service.
class AdBreakSwitch {
  public:
    virtual ~AdBreakSwitch() = default;
    virtual bool BreaksOff() const = 0;
    virtual void SetBreaksOff(bool off) = 0;
};

}  // namespace qv
