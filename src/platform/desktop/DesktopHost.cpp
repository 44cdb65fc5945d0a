#include "platform/desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "platform/core/BoundedRead.h"
#include "platform/core/Engine.h"
#include "platform/desktop/AddressOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qv {

namespace {

constexpr const char* kLanguageKeys[] = {"eng", "kor", "rom", "chs"};
const std::set<std::string> kVideoPoints = {"ShowVideo_GetBox", "ShowVideo_GetMoney", "ShowVideo_GetX2Money"};
const std::set<std::string> kPlainPoints = {"ShowStart",   "ShowHome",  "ShowSetting",   "ShowWinAndLose",
                                            "ShowBackLab", "Show30sYS", "ShowShopButton"};
const std::set<std::string> kPanelPresses = {"Policy", "MoreGame", "Zhuxiao"};
const std::set<std::string> kPanelSets = {"SetPolicy", "SetMoreGame", "SetZhuxiao", "SetEmail"};

double NumberAt(const Json& j, const char* key, double fallback, double lo, double hi) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    return std::clamp(it->get<double>(), lo, hi);
}

// The address as a log line may show it: control characters escaped.
std::string Printable(const std::string& s) {
    std::string out;
    for (char ch : s.substr(0, 200)) {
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

void SetText(GameObject& root, const char* path, const std::string& value, int lang) {
    GameObject* go = root.transform.Find(path);
    Text* t = go ? go->GetComponent<Text>() : nullptr;
    if (!t) return;
    if (lang == 3) t->font = FontRef("arialFont");
    t->text = value;
}

std::string WithSeconds(std::string text, double seconds) {
    const std::string whole = std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9)));
    if (auto at = text.find("{s}"); at != std::string::npos) text.replace(at, 3, whole);
    return text;
}

}  // namespace

// ---- the interstitial --------------------------------------------------------------------------
class DesktopHost::Interstitial : public InterstitialAd {
  public:
    Interstitial(DesktopHost& host, std::string unit) : host_(&host), unit_(std::move(unit)) {}
    ~Interstitial() override {
        if (!host_) return;
        auto& ads = host_->ads_;
        ads.erase(std::remove(ads.begin(), ads.end(), this), ads.end());
        if (host_->break_.ad == this) host_->break_.ad = nullptr;
    }
    void LoadAd(const AdRequest&) override {
        if (!host_) return;
        loaded_ = false;
        loadDue_ = host_->Now() + host_->loadSeconds_;
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!host_ || !loaded_) return;
        loaded_ = false;
        host_->Log("interstitial " + unit_ + " shown");
        if (host_->breaksOff_ || !host_->break_.kind.empty()) {
            // No break on screen: it closes at once (on the next frame, as a closing comes).
            std::weak_ptr<bool> alive = alive_;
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
    double loadDue_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- the host ----------------------------------------------------------------------------------
void DesktopHost::CheckConfig(const std::filesystem::path& file) {
    if (!ParseJsonFile(file).is_object()) throw DataError(file.string() + ": expected an object");
}

DesktopHost::DesktopHost(Engine& engine, LogFn log)
    : engine_(engine), log_(std::move(log)), launcher_(LaunchOpener) {
    const auto file = engine_.dataDir() / "desktop_host.json";
    // A data folder without the file (a test's) gets the defaults quietly; a bad file is logged.
    if (NamePresent(file)) try {
            config_ = ParseJsonFile(file);
            if (!config_.is_object()) throw DataError("not an object");
        } catch (const std::exception& e) {
            Log("desktop host: " + file.string() + ": " + e.what() + "; defaults are used");
            config_ = Json::object();
        }
    videoSeconds_ = NumberAt(config_, "videoSeconds", 5, 0.5, 60);
    interstitialSeconds_ = NumberAt(config_, "interstitialSeconds", 3, 0, 60);
    loadSeconds_ = NumberAt(config_, "interstitialLoadSeconds", 1, 0, 60);
    answers_.Attach(engine_);
    std::weak_ptr<bool> alive = alive_;
    engine_.AddPhaseHook(Phase::Input, [this, alive] {
        if (!alive.expired()) Pump();
    });
}

DesktopHost::~DesktopHost() {
    *alive_ = false;
    for (Interstitial* ad : ads_) ad->host_ = nullptr;
}

int DesktopHost::Language() const {
    const int lang = language_ ? language_() : 0;
    return lang >= 0 && lang <= 3 ? lang : 0;
}

double DesktopHost::Now() const { return engine_.time().realtimeSinceStartup; }

std::string DesktopHost::Localized(const Json& texts) const {
    if (!texts.is_object()) return "";
    const char* key = kLanguageKeys[Language()];
    if (auto it = texts.find(key); it != texts.end() && it->is_string()) return it->get<std::string>();
    if (auto it = texts.find("eng"); it != texts.end() && it->is_string()) return it->get<std::string>();
    return "";
}

std::string DesktopHost::Text(const std::string& key) const {
    auto texts = config_.find("texts");
    if (texts == config_.end() || !texts->is_object() || !texts->contains(key)) return key;
    std::string t = Localized((*texts)[key]);
    return t.empty() ? key : t;
}

void DesktopHost::CallActivity(const std::string& method, const std::vector<std::string>& args) {
    if (kVideoPoints.count(method)) {
        auto report = [this] { SendHostReply(engine_, "ADManager", "Video_CallBack", ""); };
        if (breaksOff_) {
            Log("desktop host: " + method + " counted as watched (breaks off)");
            answers_.Post(1, report);
        } else {
            ShowSponsorBreak(method, report);
        }
        return;
    }
    if (kPlainPoints.count(method)) {
        Log("desktop host: " + method);
        return;
    }
    if (kPanelSets.count(method) && args.size() == 3) {
        // Answered from the configuration on the next frame; a panel without an answer stays.
        auto answers = config_.find("panelAnswers");
        if (answers == config_.end() || !answers->is_object()) return;
        auto it = answers->find(method);
        if (it == answers->end() || !it->is_string()) return;
        const std::string object = args[0], reply = args[1], value = it->get<std::string>();
        answers_.Post(1, [this, object, reply, value] { SendHostReply(engine_, object, reply, value); });
        return;
    }
    if (kPanelPresses.count(method) && args.empty()) {
        auto pages = config_.find("panelPages");
        if (pages != config_.end() && pages->is_object() && pages->contains(method) &&
            (*pages)[method].is_string()) {
            OpenAddress((*pages)[method].get<std::string>());
        } else {
            Log("desktop host: " + method + " has no page");
        }
        return;
    }
    throw HostError("the desktop host has no method " + method + " taking " + std::to_string(args.size()) +
                    " texts");
}

bool DesktopHost::HasLaunchIntent(const std::string& packageId) {
    auto installed = config_.find("installedPackages");
    if (installed == config_.end() || !installed->is_array()) return false;
    return std::any_of(installed->begin(), installed->end(),
                       [&](const Json& p) { return p.is_string() && p.get<std::string>() == packageId; });
}

bool DesktopHost::OpenAddress(const std::string& address) {
    const std::string why = CheckAddress(address);
    if (!why.empty()) {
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

std::unique_ptr<InterstitialAd> DesktopHost::CreateInterstitial(const std::string& adUnitId) {
    auto ad = std::make_unique<Interstitial>(*this, adUnitId);
    ads_.push_back(ad.get());
    return ad;
}

void DesktopHost::ShowRewardedVideo(const std::string& reward, std::function<void()> completed) {
    if (breaksOff_) {
        Log("desktop host: rewarded video " + reward + " counted as watched (breaks off)");
        answers_.Post(1, std::move(completed));
        return;
    }
    ShowSponsorBreak(reward, std::move(completed));
}

void DesktopHost::SetBreaksOff(bool off) {
    breaksOff_ = off;
    if (storeBreaksOff_) storeBreaksOff_(off);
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
    auto sponsors = config_.find("sponsors");
    if (sponsors == config_.end() || !sponsors->is_array() || sponsors->empty()) return;
    const Json& s = (*sponsors)[static_cast<std::size_t>(sponsorTurn_++) % sponsors->size()];
    const int lang = Language();
    SetText(screen, "Frame/Ad/Name", Localized(s.value("name", Json::object())), lang);
    SetText(screen, "Frame/Ad/Line", Localized(s.value("line", Json::object())), lang);
    if (GameObject* icon = screen.transform.Find("Frame/Ad/Icon"))
        if (Image* image = icon->GetComponent<Image>(); image && s.contains("icon") && s["icon"].is_string())
            image->sprite = SpriteRef(s["icon"].get<std::string>());
}

void DesktopHost::ShowSponsorBreak(const std::string& reward, std::function<void()> completed) {
    if (!break_.kind.empty()) {
        Log("desktop host: " + reward + " asked for while a break is shown; not shown");
        return;
    }
    GameObject* screen = OpenScreen("SponsorBreak");
    if (!screen) return;
    Log("desktop host: sponsor break for " + reward);
    break_ = Break{"sponsor", ObjRef(screen), Now() + videoSeconds_, std::move(completed), nullptr};
    const int lang = Language();
    SetText(*screen, "Frame/Title", Text("sponsorTitle"), lang);
    std::string rewardText;
    if (auto rewards = config_.find("rewards"); rewards != config_.end() && rewards->is_object())
        if (rewards->contains(reward)) rewardText = Localized((*rewards)[reward]);
    SetText(*screen, "Frame/Reward", rewardText, lang);
    SetText(*screen, "Frame/Countdown", WithSeconds(Text("rewardIn"), videoSeconds_), lang);
    FillSponsor(*screen);
    if (GameObject* close = screen->transform.Find("Frame/Close"))
        if (Button* b = close->GetComponent<Button>()) b->AddListener([this] { EndBreak(false); });
}

void DesktopHost::ShowInterstitialBreak(Interstitial& ad) {
    GameObject* screen = OpenScreen("AdBreak");
    if (!screen) {
        ad.Closed();
        return;
    }
    break_ = Break{"interstitial", ObjRef(screen), Now() + interstitialSeconds_, nullptr, &ad};
    const int lang = Language();
    SetText(*screen, "Frame/Title", Text("interstitialTitle"), lang);
    SetText(*screen, "Frame/Wait", WithSeconds(Text("closeIn"), interstitialSeconds_), lang);
    SetText(*screen, "Frame/Close/Label", Text("close"), lang);
    FillSponsor(*screen);
    if (GameObject* close = screen->transform.Find("Frame/Close"))
        if (Button* b = close->GetComponent<Button>()) b->AddListener([this] { EndBreak(false); });
}

void DesktopHost::EndBreak(bool watched) {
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
    if (!screen) {
        EndBreak(false);
        return;
    }
    const double left = break_.endsAt - now;
    const int lang = Language();
    if (break_.kind == "sponsor") {
        if (left <= 0) {
            EndBreak(true);
            return;
        }
        SetText(*screen, "Frame/Countdown", WithSeconds(Text("rewardIn"), left), lang);
    } else {
        GameObject* close = screen->transform.Find("Frame/Close");
        GameObject* wait = screen->transform.Find("Frame/Wait");
        if (left <= 0) {
            if (close && !close->activeSelf()) close->SetActive(true);
            if (wait && wait->activeSelf()) wait->SetActive(false);
        } else {
            SetText(*screen, "Frame/Wait", WithSeconds(Text("closeIn"), left), lang);
        }
    }
}

}  // namespace qv
