/*
 * Runs ad breaks, host calls and address opening for the game around one per-frame Pump. Video
 * requests from CallActivity and ShowRewardedVideo meet in ShowVideo, which consults the fill rule
 * and then opens a sponsor break, counts the video at once, or has the error panel opened. The
 * single break on screen lives in break_: Pump counts it down, and EndBreak clears it and informs
 * whoever was waiting. Interstitials belong to their callers while the host keeps plain pointers
 * to them, so each side's destructor detaches the other.
 */
#include "platform/desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/BoundedRead.h"
#include "platform/core/Engine.h"
#include "platform/desktop/AddressOpener.h"
#include "platform/services/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qv {

namespace {

constexpr double kDaySeconds = 24 * 3600;
// Bounds each of the two collections when they are restored, and the watch list again as it grows.
constexpr std::size_t kMostFillEntries = 1000;
// These names also serve as offer names: the fill rule keeps a separate wait for each, and the
// reward text is looked up by them.
const std::set<std::string> kVideoPoints = {"ShowVideo_GetBox", "ShowVideo_GetMoney", "ShowVideo_GetX2Money"};
const std::set<std::string> kPlainPoints = {"ShowStart",   "ShowHome",  "ShowSetting",   "ShowWinAndLose",
                                            "ShowBackLab", "Show30sYS", "ShowShopButton"};
const std::set<std::string> kPanelPresses = {"Policy", "MoreGame", "Zhuxiao"};
// CallActivity picks the value with a chain of comparisons whose last branch stands for SetEmail,
// so a name added here needs a branch there too, or it would be answered with the email text.
const std::set<std::string> kPanelSets = {"SetPolicy", "SetMoreGame", "SetZhuxiao", "SetEmail"};

// The address as a log line may show it: control characters escaped.
std::string Printable(const std::string& s) {
    std::string out;
    for (char ch : s.substr(0, 200)) {
        // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative,
        // pass the test for control characters and index outside the hex digits. A newline (10)
        // comes out as \x0a.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return s.size() > 200 ? out + "..." : out;
}

// Does nothing when the path or its Text component is absent, so a template may leave out parts.
// The font is replaced for language 3 only; otherwise the template's own font stays.
void SetText(GameObject& root, const char* path, const std::string& value, int lang) {
    GameObject* go = root.transform.Find(path);
    Text* t = go ? go->GetComponent<Text>() : nullptr;
    if (!t) return;
    if (lang == 3) t->font = FontRef("arialFont");
    t->text = value;
}

std::string WithSeconds(std::string text, double seconds) {
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only when the time is up. The tiny
    // subtraction keeps floating-point noise just above a whole number, such as 5.0000000001, from
    // reading 6.
    const std::string whole = std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9)));
    if (auto at = text.find("{s}"); at != std::string::npos) text.replace(at, 3, whole);
    return text;
}

}  // namespace

// ---- the interstitial --------------------------------------------------------------------------
class DesktopHost::Interstitial : public InterstitialAd {
  public:
    Interstitial(DesktopHost& host, std::string unit) : host_(&host), unit_(std::move(unit)) {}
    // The host may be showing this ad's break at this moment. Clearing break_.ad leaves the panel
    // on screen, but closing it then reports to nobody instead of to a destroyed object.
    ~Interstitial() override {
        if (!host_) return;
        auto& ads = host_->ads_;
        ads.erase(std::remove(ads.begin(), ads.end(), this), ads.end());
        if (host_->break_.ad == this) host_->break_.ad = nullptr;
    }
    // Only sets a due time; Pump marks the ad loaded, so even a zero delay is not ready inside
    // this call. Loading again discards a loaded ad and restarts the wait.
    void LoadAd(const AdRequest&) override {
        if (!host_) return;
        loaded_ = false;
        loadDue_ = host_->Now() + host_->config_.interstitialLoadSeconds;
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!host_ || !loaded_) return;
        // One load serves one showing, whichever way it ends below; the caller has to call LoadAd
        // again for the next.
        loaded_ = false;
        host_->Log("interstitial " + unit_ + " shown");
        if (host_->breaksOff_ || !host_->break_.kind.empty()) {
            // No break on screen: it closes at once (on the next frame, as a closing comes).
            std::weak_ptr<bool> alive = alive_;
            // The ad can be destroyed before the next frame, so the answer checks the ad's own
            // token, not the host's, before touching it.
            host_->answers_.Post(1, [this, alive] {
                if (!alive.expired()) Closed();
            });
            return;
        }
        host_->ShowInterstitialBreak(*this);
    }
    void Closed() { RaiseClosed(); }
    void Pump(double now) {
        if (loadDue_ >= 0 && now >= loadDue_) {
            loadDue_ = -1;
            loaded_ = true;
        }
    }
    DesktopHost* host_;

  private:
    std::string unit_;
    bool loaded_ = false;
    // Due time on the host's real-time clock; a negative value means that no load is pending.
    double loadDue_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- the host ----------------------------------------------------------------------------------
void DesktopHost::CheckConfig(const std::filesystem::path& file) { DesktopHostConfig::Read(file); }

DesktopHost::DesktopHost(Engine& engine, LogFn log)
    : engine_(engine), log_(std::move(log)), launcher_(LaunchOpener) {
    const auto file = engine_.dataDir() / "desktop_host.json";
    // A data folder without the file (a test's) gets the defaults quietly; a refused file is logged
    // with the field at fault, and the defaults are used.
    if (NamePresent(file)) try {
            config_ = DesktopHostConfig::Read(file);
        } catch (const std::exception& e) {
            const std::string why = e.what();  // the reader's message names the file already
            Log("desktop host: " + (why.rfind(file.string(), 0) == 0 ? why : file.string() + ": " + why) +
                "; defaults are used");
            config_ = DesktopHostConfig{};
        }
    answers_.Attach(engine_);
    // The engine keeps the hook, which may outlast this host. The weak pointer expires together
    // with alive_, and the hook then does nothing.
    std::weak_ptr<bool> alive = alive_;
    engine_.AddPhaseHook(Phase::Input, [this, alive] {
        if (!alive.expired()) Pump();
    });
}

DesktopHost::~DesktopHost() {
    *alive_ = false;
    // Callers may keep their ads longer than the host. With host_ null, LoadAd and Show return at
    // once and the ad's destructor leaves the host's list alone.
    for (Interstitial* ad : ads_) ad->host_ = nullptr;
}

// Without a source, or with a number outside 0 to 3, the language is 0.
int DesktopHost::Language() const {
    const int lang = language_ ? language_() : 0;
    return lang >= 0 && lang <= 3 ? lang : 0;
}

// Times the breaks and the ad loads. The fill rule uses FillNow instead, which may count from a
// different starting point, so times from the two must not be compared.
double DesktopHost::Now() const { return engine_.time().realtimeSinceStartup; }

std::string DesktopHost::Said(const DesktopHostConfig::LanguageTexts& texts, const char* key) const {
    const std::string& t = texts.In(Language());
    return t.empty() ? key : t;
}

std::string DesktopHost::Localized(const DesktopHostConfig::LanguageTexts& texts) const {
    return texts.In(Language());
}

// The name picks the group and, for the panel methods, the argument count must fit as well:
// SetPolicy with two texts falls through to the HostError at the end. Video and plain points
// accept any arguments and ignore them.
void DesktopHost::CallActivity(const std::string& method, const std::vector<std::string>& args) {
    if (kVideoPoints.count(method)) {
        // The reply carries no text, so it is the same for all video points and does not say which
        // one was watched. It is sent only after a watched video.
        ShowVideo(method, [this] { SendHostReply(engine_, "ADManager", "Video_CallBack", ""); });
        return;
    }
    if (kPlainPoints.count(method)) {
        Log("desktop host: " + method);
        return;
    }
    if (kPanelSets.count(method) && args.size() == 3) {
        // Answered from the configuration on the next frame; a panel without an answer stays.
        const auto& a = config_.panelAnswers;
        const std::string& value = method == "SetPolicy"     ? a.SetPolicy
                                   : method == "SetMoreGame" ? a.SetMoreGame
                                   : method == "SetZhuxiao"  ? a.SetZhuxiao
                                                             : a.SetEmail;
        if (value.empty()) return;
        // The first text names the object to answer and the second its method; the third is not
        // used. Copies are taken because the answer runs after this call's arguments may be gone.
        const std::string object = args[0], reply = args[1];
        answers_.Post(1, [this, object, reply, value] { SendHostReply(engine_, object, reply, value); });
        return;
    }
    if (kPanelPresses.count(method) && args.empty()) {
        const auto& pages = config_.panelPages;
        const std::string& page = method == "Policy"     ? pages.Policy
                                  : method == "MoreGame" ? pages.MoreGame
                                                         : pages.Zhuxiao;
        if (page.empty())
            Log("desktop host: " + method + " has no page");
        else
            OpenAddress(page);
        return;
    }
    throw HostError("the desktop host has no method " + method + " taking " + std::to_string(args.size()) +
                    " texts");
}

bool DesktopHost::HasLaunchIntent(const std::string& packageId) {
    const auto& installed = config_.installedPackages;
    return std::find(installed.begin(), installed.end(), packageId) != installed.end();
}

// True means the game may go on as if the page had opened, which includes a launcher that only
// left a note. A refused address, a missing launcher and a failed start all give false, each with
// a log line.
bool DesktopHost::OpenAddress(const std::string& address) {
    const std::string why = CheckAddress(address);
    if (!why.empty()) {
        // Only this line needs Printable, as the address has just failed the check and may hold
        // control characters that would break up the log.
        Log("address refused (" + why + "): " + Printable(address));
        return false;
    }
    std::string note;
    if (!launcher_ || !launcher_(OpenerArguments(address), &note)) {
        Log("address not opened: " + address + (note.empty() ? "" : " (" + note + ")"));
        return false;
    }
    Log(note.empty() ? "address opened: " + address
                     : "address not opened, taken as opened (" + note + "): " + address);
    return true;
}

void DesktopHost::Quit() { engine_.RequestQuit(); }

bool DesktopHost::Restart() {
    engine_.RequestRestart();
    return true;
}

std::unique_ptr<InterstitialAd> DesktopHost::CreateInterstitial(const std::string& adUnitId) {
    // The caller owns the ad. The pointer kept in ads_ lets Pump finish its loading and is removed
    // by the ad's destructor.
    auto ad = std::make_unique<Interstitial>(*this, adUnitId);
    ads_.push_back(ad.get());
    return ad;
}

// The reward name is also the offer name for the fill rule. When no video is ready or the break is
// closed early, completed is never called.
void DesktopHost::ShowRewardedVideo(const std::string& reward, std::function<void()> completed) {
    ShowVideo(reward, std::move(completed));
}

void DesktopHost::SetBreaksOff(bool off) {
    // Affects later requests only; a break already on screen runs on to its normal end.
    breaksOff_ = off;
    if (storeBreaksOff_) storeBreaksOff_(off);
}

// ---- the fill rule ------------------------------------------------------------------------------
double DesktopHost::FillNow() const {
    // The game's clock (the one the supply depot trusts), so a headless run's videos come as its
    // own time passes; without one, the engine's real time.
    if (const Clock* clock = engine_.service<Clock>())
        return static_cast<double>(clock->NowUtcTicks() - Clock::kUnixEpochTicks) / Clock::kTicksPerSecond;
    return Now();
}

// Two conditions must hold: enough time since this offer's last video, and fewer than perDay
// videos across all offers. It changes nothing, so it can be asked freely.
bool DesktopHost::VideoReady(const std::string& offer, std::string* why) const {
    const double now = FillNow();
    const auto& fill = config_.fill;
    if (auto it = lastWatched_.find(offer); it != lastWatched_.end()) {
        // A stored time later than now counts as now, giving the full wait rather than a negative
        // age. With everySeconds at 60 and a video 20.5 seconds ago, 39.5 seconds remain and the
        // reason says 40 s; at exactly 60 the offer is ready.
        const double since = now - std::min(it->second, now);
        if (since < fill.everySeconds) {
            if (why)
                *why = "the next one in " +
                       std::to_string(static_cast<long>(std::ceil(fill.everySeconds - since))) + " s";
            return false;
        }
    }
    // The window slides: it covers the 24 hours before now, not a calendar day. With perDay at 3,
    // a fourth video becomes possible once the oldest of the three is a full day old.
    const auto today = std::count_if(watched_.begin(), watched_.end(),
                                     [&](double t) { return now - std::min(t, now) < kDaySeconds; });
    if (today >= fill.perDay) {
        if (why) *why = std::to_string(today) + " watched in the last 24 hours";
        return false;
    }
    return true;
}

// Must run once per watched video, as it both restarts the offer's wait and uses up one of the
// daily videos. Watches a day old or more are dropped first, using the same limit as VideoReady,
// and the store then receives the updated state.
void DesktopHost::CountWatched(const std::string& offer) {
    const double now = FillNow();
    lastWatched_[offer] = now;
    watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                  [&](double t) { return now - std::min(t, now) >= kDaySeconds; }),
                   watched_.end());
    watched_.push_back(now);
    if (watched_.size() > kMostFillEntries) watched_.erase(watched_.begin());
    if (storeFill_) storeFill_(FillState());
}

// Writes the shape that RestoreFill reads: an object of times by offer and an array of watch
// times, both in seconds of FillNow.
Json DesktopHost::FillState() const {
    Json last = Json::object();
    for (const auto& [offer, t] : lastWatched_) last[offer] = t;
    return Json{{"lastWatched", last}, {"watched", watched_}};
}

void DesktopHost::RestoreFill(const Json& state) {
    // Both collections are emptied before the check, so a state that is not an object resets the
    // rule to no videos watched.
    lastWatched_.clear();
    watched_.clear();
    if (!state.is_object()) return;
    // Kept by the game itself, but in a file the player can edit: only numbers, and a bounded
    // number of them, are taken. A time after now (the clock was set back between sittings) is
    // taken as now: the wait starts again, it never ends sooner or lasts until that date.
    const double now = FillNow();
    if (auto last = state.find("lastWatched"); last != state.end() && last->is_object())
        for (auto it = last->begin(); it != last->end() && lastWatched_.size() < kMostFillEntries; ++it)
            if (it.value().is_number() && it.key().size() <= 64)
                lastWatched_[it.key()] = std::min(it.value().get<double>(), now);
    // Watches older than a day are accepted here; VideoReady does not count them, and the next
    // CountWatched removes them.
    if (auto w = state.find("watched"); w != state.end() && w->is_array())
        for (const Json& t : *w)
            if (t.is_number() && watched_.size() < kMostFillEntries)
                watched_.push_back(std::min(t.get<double>(), now));
}

// The fill rule is asked before the breaks-off switch, so turning the breaks off skips the waiting
// on screen but not the limits on how often a video can be had.
void DesktopHost::ShowVideo(const std::string& offer, std::function<void()> completed) {
    std::string why;
    if (!VideoReady(offer, &why)) {
        // No video: the game's own ad-error panel says so, and nothing is granted.
        Log("desktop host: no video ready for " + offer + " (" + why + ")");
        answers_.Post(1, [this] { engine_.SendMessage("GameManager", "OpenAdsErrorPanel", Json::array()); });
        return;
    }
    // Counting comes first, so the wait is in force and handed to the store before any reward code
    // runs. As this runs only for a watched video, a break closed early costs the player nothing
    // from the allowance.
    auto watched = [this, offer, completed = std::move(completed)] {
        CountWatched(offer);
        if (completed) completed();
    };
    if (breaksOff_) {
        Log("desktop host: " + offer + " counted as watched (breaks off)");
        answers_.Post(1, std::move(watched));
        return;
    }
    ShowSponsorBreak(offer, std::move(watched));
}

// ---- the breaks --------------------------------------------------------------------------------
GameObject* DesktopHost::OpenScreen(const std::string& templateName) {
    if (!engine_.HasTemplate(templateName)) {
        Log("desktop host: no template " + templateName);
        return nullptr;
    }
    // A root of its own above every other canvas, kept through scene loads: the interstitial
    // comes just before the game scene is loaded anew.
    GameObject* screen = engine_.Instantiate(templateName, {});
    engine_.DontDestroyOnLoad(screen);
    return screen;
}

void DesktopHost::FillSponsor(GameObject& screen) {
    const auto& sponsors = config_.sponsors;
    if (sponsors.empty()) return;
    // Sponsors take turns, and both kinds of break share the counter: with three sponsors the
    // breaks show 0, 1, 2, then 0 again. With an empty list the template's own content stays.
    const auto& s = sponsors[static_cast<std::size_t>(sponsorTurn_++) % sponsors.size()];
    const int lang = Language();
    SetText(screen, "Frame/Ad/Name", Localized(s.name), lang);
    SetText(screen, "Frame/Ad/Line", Localized(s.line), lang);
    if (GameObject* icon = screen.transform.Find("Frame/Ad/Icon"))
        if (Image* image = icon->GetComponent<Image>(); image && !s.icon.empty())
            image->sprite = SpriteRef(s.icon);
}

void DesktopHost::ShowSponsorBreak(const std::string& reward, std::function<void()> completed) {
    // There is one slot for a break, and overwriting it would lose the first one's screen and
    // callback. The second request is dropped, not queued, and its completed function is not
    // called.
    if (!break_.kind.empty()) {
        Log("desktop host: " + reward + " asked for while a break is shown; not shown");
        return;
    }
    GameObject* screen = OpenScreen("SponsorBreak");
    if (!screen) return;
    Log("desktop host: sponsor break for " + reward);
    break_ = Break{"sponsor", ObjRef(screen), Now() + config_.videoSeconds, std::move(completed), nullptr};
    const int lang = Language();
    SetText(*screen, "Frame/Title", Said(config_.texts.sponsorTitle, "sponsorTitle"), lang);
    // A reward without an entry in the configuration gets an empty line, which replaces whatever
    // text the template holds there.
    const DesktopHostConfig::LanguageTexts* rewardTexts = config_.rewards.Of(reward);
    SetText(*screen, "Frame/Reward", rewardTexts ? Localized(*rewardTexts) : "", lang);
    SetText(*screen, "Frame/Countdown",
            WithSeconds(Said(config_.texts.rewardIn, "rewardIn"), config_.videoSeconds), lang);
    FillSponsor(*screen);
    // Closing by hand ends the break as unwatched, so no reward follows; only the countdown in
    // Pump can end it as watched.
    if (GameObject* close = screen->transform.Find("Frame/Close"))
        if (Button* b = close->GetComponent<Button>()) b->AddListener([this] { EndBreak(false); });
}

// Relies on Show having checked that no break is on screen, since it overwrites break_ without
// looking.
void DesktopHost::ShowInterstitialBreak(Interstitial& ad) {
    GameObject* screen = OpenScreen("AdBreak");
    if (!screen) {
        ad.Closed();
        return;
    }
    break_ = Break{"interstitial", ObjRef(screen), Now() + config_.interstitialSeconds, nullptr, &ad};
    const int lang = Language();
    SetText(*screen, "Frame/Title", Said(config_.texts.interstitialTitle, "interstitialTitle"), lang);
    SetText(*screen, "Frame/Wait",
            WithSeconds(Said(config_.texts.closeIn, "closeIn"), config_.interstitialSeconds), lang);
    SetText(*screen, "Frame/Close/Label", Said(config_.texts.close, "close"), lang);
    FillSponsor(*screen);
    if (GameObject* close = screen->transform.Find("Frame/Close"))
        if (Button* b = close->GetComponent<Button>()) b->AddListener([this] { EndBreak(false); });
}

void DesktopHost::EndBreak(bool watched) {
    // The break is taken out and the slot emptied before any callback runs, so a callback can
    // start another break at once without being refused or having its new break wiped.
    Break ended = std::move(break_);
    break_ = Break{};
    if (GameObject* s = ended.screen.get()) engine_.Destroy(s);
    if (ended.kind == "sponsor") {
        Log(watched ? "desktop host: sponsor break watched" : "desktop host: sponsor break closed early");
        if (watched && ended.completed) ended.completed();
    } else if (ended.kind == "interstitial" && ended.ad) {
        ended.ad->Closed();
    }
}

void DesktopHost::Pump() {
    ReapOpenedPrograms();
    const double now = Now();
    for (Interstitial* ad : std::vector<Interstitial*>(ads_)) ad->Pump(now);
    if (break_.kind.empty()) return;
    GameObject* screen = break_.screen.get();
    // Something else destroyed the panel. Ending the break here frees the slot, gives no sponsor
    // reward and still reports an interstitial's close, so the game is not left waiting.
    if (!screen) {
        EndBreak(false);
        return;
    }
    const double left = break_.endsAt - now;
    const int lang = Language();
    if (break_.kind == "sponsor") {
        // A sponsor break ends by itself when the time is up, and this is where the reward is
        // earned. With 0.3 seconds left the text still reads 1.
        if (left <= 0) {
            EndBreak(true);
            return;
        }
        SetText(*screen, "Frame/Countdown", WithSeconds(Said(config_.texts.rewardIn, "rewardIn"), left),
                lang);
    } else {
        // An interstitial does not end by itself: at zero the wait text gives way to the close
        // button, and the break stays until the button is pressed. The activeSelf tests avoid
        // setting the same state again each frame.
        GameObject* close = screen->transform.Find("Frame/Close");
        GameObject* wait = screen->transform.Find("Frame/Wait");
        if (left <= 0) {
            if (close && !close->activeSelf()) close->SetActive(true);
            if (wait && wait->activeSelf()) wait->SetActive(false);
        } else {
            SetText(*screen, "Frame/Wait", WithSeconds(Said(config_.texts.closeIn, "closeIn"), left), lang);
        }
    }
}

}  // namespace qv
