#include "ads/ADManager.h"

namespace qv {

CompRef<ADManager> ADManager::instance_;
ADManager::ADName ADManager::currentAD = ADManager::ADName::None;
std::array<std::function<void()>, ADManager::kADNameCount> ADManager::callBackDictionary;

QV_DEFINE_FIELDS(ADManager);

const char* ADManager::Name(ADName point) {
    return EnumNames<ADName>::Names()[static_cast<std::size_t>(point)].c_str();
}

void ADManager::Awake() {
    // A later copy leaves the first one in place.
    if (instance_ && instance_.get() != this) return;
    instance_ = CompRef<ADManager>(this);
    engine().DontDestroyOnLoad(gameObject());
}

void ADManager::OnDestroy() {
    if (instance_.get() == this) instance_ = CompRef<ADManager>();
}

void ADManager::ShowAD(ADName point, std::function<void()> callback) {
    if (point == ADName::None) return;
    currentAD = point;
    callBackDictionary[static_cast<std::size_t>(point)] = std::move(callback);
    if (Engine* e = Engine::Current()) e->log().Write(std::string("ad point ") + Name(point));
}

void ADManager::Video_CallBack(std::string /*result*/) {
    auto& cb = callBackDictionary[static_cast<std::size_t>(currentAD)];
    if (cb) cb();
}

void ADManager::OpenStorePage() {}

}  // namespace qv
