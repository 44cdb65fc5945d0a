#include "ads/ADManager.h"

#include "ads/AdsConfig.h"
#include "platform/services/HostActivity.h"

namespace qv {

CompRef<ADManager> ADManager::instance_;
ADManager::ADName ADManager::currentAD = ADManager::ADName::None;
bool ADManager::callBacksBuilt = false;
ADManager::CallBacks ADManager::callBackDictionary_;

QV_DEFINE_FIELDS(ADManager);

const char* ADManager::Name(ADName point) {
    return EnumNames<ADName>::Names()[static_cast<std::size_t>(point)].c_str();
}

ADManager* ADManager::Instance() {
    if (!instance_)
        if (Engine* e = Engine::Current())
            instance_ = CompRef<ADManager>(e->FindObjectOfType<ADManager>(true));
    if (!instance_) CreateInstance();
    return instance_.get();
}

void ADManager::CreateInstance() {
    Engine* e = Engine::Current();
    if (!e) return;
    GameObject* go = e->CreateObject("ADManager");
    instance_ = CompRef<ADManager>(go->AddComponent<ADManager>());
    InitCallBacks();
    e->DontDestroyOnLoad(go);
}

void ADManager::InitCallBacks() {
    callBackDictionary_ = CallBacks{};
    callBacksBuilt = true;
}

ADManager::CallBacks& ADManager::CallBackDictionary() {
    if (!callBacksBuilt) InitCallBacks();
    return callBackDictionary_;
}

void ADManager::Awake() {
    // The first one lives on, marked at once so a scene left in its first frame does not take it
    // along; a copy in a reloaded scene goes with that scene, so copies do not pile up.
    if (instance_) return;
    instance_ = CompRef<ADManager>(this);
    engine().DontDestroyOnLoad(gameObject());
}

void ADManager::Start() {
    if (!callBacksBuilt) InitCallBacks();
}

void ADManager::OnDestroy() {
    if (instance_.get() == this) instance_ = CompRef<ADManager>();
}

void ADManager::ShowAD(ADName point, std::function<void()> callback) {
    if (point == ADName::None) return;
    if (!instance_) CreateInstance();
    currentAD = point;
    CallBackDictionary()[static_cast<std::size_t>(point)] = std::move(callback);
    PassOn(point);
}

void ADManager::PassOn(ADName point) {
    Engine* e = Engine::Current();
    if (!e) return;
    e->log().Write(std::string("ShowAD:") + Name(point));
    CallHost(Name(point), {});
}

bool ADManager::CallHost(const std::string& method, const std::vector<std::string>& args) {
    Engine* e = Engine::Current();
    HostActivity* host = e ? e->service<HostActivity>() : nullptr;
    if (!host) return false;
    // Whatever goes wrong in the host stays there: the game goes on as if the call was made.
    try {
        host->CallActivity(method, args);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ADManager::Video_CallBack(std::string /*result*/) {
    engine().log().Write("视频回调");
    // Copied first: the callback may pass another point, which replaces the stored one.
    std::function<void()> callback = CallBackDictionary()[static_cast<std::size_t>(currentAD)];
    if (callback) callback();
}

void ADManager::OpenStorePage() {
    Engine* e = Engine::Current();
    if (!e) return;
    const std::string& page = AdsConfig::Of(*e).storePage;
    HostActivity* host = e->service<HostActivity>();
    if (host && !page.empty() && !host->OpenAddress(page)) e->log().Write("store page not opened: " + page);
}

}  // namespace qv
