/*
 * Simulates the host activity and the ad service for tests. Calls are logged before any failure or
 * reply, and delayed results go through an AnswerQueue attached to the engine in each constructor.
 * Host replies are sent with SendHostReply; interstitials are Ad objects owned by the caller,
 * which the service tracks through raw pointers in ads_. Ads and service may be destroyed in
 * either order, as each side unlinks itself from the other.
 */
#include "platform/services/RecordingHost.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace qv {

RecordingHostActivity::RecordingHostActivity(Engine& engine) : engine_(engine) { answers_.Attach(engine); }

void RecordingHostActivity::CallActivity(const std::string& method, const std::vector<std::string>& args) {
    calls.push_back({method, args});
    // Thrown after the call is recorded, so failed calls are counted too.
    if (noActivity) throw HostError("no current activity");
    if (failing.count(method)) throw HostError("method " + method + " failed");
    // A panel's Set call: the element's name, its reply method and its test value.
    if (args.size() == 3) {
        auto it = setAnswers.find(method);
        if (it == setAnswers.end()) return;
        // Copied out because the posted reply runs after args has gone.
        const std::string object = args[0], reply = args[1], value = it->second;
        Engine* engine = &engine_;
        answers_.Post(replyFrames,
                      [engine, object, reply, value] { SendHostReply(*engine, object, reply, value); });
    }
}

bool RecordingHostActivity::HasLaunchIntent(const std::string& packageId) {
    packageQueries.push_back(packageId);
    if (packageQueryFails) throw HostError("package manager unavailable");
    return installed.count(packageId) > 0;
}

bool RecordingHostActivity::OpenAddress(const std::string& address) {
    openedAddresses.push_back(address);
    return true;
}

void RecordingHostActivity::ReportVideoWatched() {
    SendHostReply(engine_, "ADManager", "Video_CallBack", "");
}

void RecordingHostActivity::ReportVideoWatchedLater(int frames) {
    Engine* engine = &engine_;
    answers_.Post(frames, [engine] { SendHostReply(*engine, "ADManager", "Video_CallBack", ""); });
}

int RecordingHostActivity::Count(const std::string& method) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.method == method; }));
}

// The texts must match in number and order as well as content.
int RecordingHostActivity::Count(const std::string& method, const std::vector<std::string>& args) const {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const Call& c) { return c.method == method && c.args == args; }));
}

// ---- ads ---------------------------------------------------------------------------------------
class RecordingAdService::Ad : public InterstitialAd {
  public:
    explicit Ad(RecordingAdService& owner) : owner_(&owner) {}
    // Clears the shared flag so a load still queued ignores this ad, and leaves ads_ so the
    // service keeps no dangling pointer.
    ~Ad() override {
        *alive_ = false;
        if (owner_) {
            auto& ads = owner_->ads_;
            ads.erase(std::remove(ads.begin(), ads.end(), this), ads.end());
        }
    }
    void LoadAd(const AdRequest&) override {
        if (!owner_) return;
        owner_->calls.push_back("Load");
        loaded_ = false;
        // Each load makes earlier pending ones stale. After two loads the counter is 2, so the
        // first answer, holding 1, changes nothing.
        const uint64_t generation = ++generation_;
        // Never and Fails both post nothing here: the ad simply stays unloaded.
        if (owner_->load == Load::After)
            owner_->answers_.Post(owner_->loadFrames, [this, generation, alive = alive_] {
                // `alive` is tested first, since reading generation_ would touch a destroyed ad.
                // The lambda's own shared_ptr keeps the flag itself valid.
                if (*alive && generation == generation_) loaded_ = true;
            });
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!owner_) return;
        if (!loaded_) {
            owner_->calls.push_back("Show unloaded");
            return;
        }
        owner_->calls.push_back("Show");
        // A load is good for one showing; a second Show without a new load is logged as "Show
        // unloaded".
        loaded_ = false;
        showing_ = true;
    }
    void Close() {
        if (!showing_) return;
        // Cleared before RaiseClosed, so whatever that runs finds this ad off the screen and a
        // nested Close does nothing.
        showing_ = false;
        RaiseClosed();
    }
    bool showing_ = false;
    RecordingAdService* owner_;

  private:
    bool loaded_ = false;
    uint64_t generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

RecordingAdService::~RecordingAdService() {
    // Ads that outlive the service get a null owner, which turns their LoadAd and Show into no-ops
    // and keeps their destructor away from ads_.
    for (Ad* a : ads_) a->owner_ = nullptr;
}

RecordingAdService::RecordingAdService(Engine& engine) { answers_.Attach(engine); }

std::unique_ptr<InterstitialAd> RecordingAdService::CreateInterstitial(const std::string& adUnitId) {
    calls.push_back("Create " + adUnitId);
    auto ad = std::make_unique<Ad>(*this);
    ads_.push_back(ad.get());
    return ad;
}

void RecordingAdService::ShowRewardedVideo(const std::string& reward, std::function<void()> completed) {
    calls.push_back("Rewarded " + reward);
    rewarded_ = std::move(completed);
}

bool RecordingAdService::showing() const {
    return std::any_of(ads_.begin(), ads_.end(), [](const Ad* a) { return a->showing_; });
}

void RecordingAdService::CloseInterstitial() {
    // Walks a copy because closing may lead to a new ad being added to ads_, which could
    // invalidate the iteration.
    for (Ad* a : std::vector<Ad*>(ads_))
        if (a->showing_) a->Close();
}

void RecordingAdService::FinishRewarded(bool watched) {
    // Moved out and cleared before it runs, so a callback that requests another rewarded video
    // does not have that request wiped. Closing early drops the callback uncalled.
    auto done = std::move(rewarded_);
    rewarded_ = nullptr;
    if (watched && done) done();
}

// Matches by prefix: "Show" also counts "Show unloaded".
int RecordingAdService::Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

}  // namespace qv
