#include "ads/PublisherPanels.h"

#include "ads/ADManager.h"
#include "ads/AdsConfig.h"
#include "platform/ui/Button.h"
#include "presentation/LanguageText.h"

namespace qv {

namespace {

// The host's answer "-1" hides the element; any other answer, or none, leaves it shown.
void HideOnMinusOne(Component& c, const std::string& value) {
    if (value != "-1") return;
    c.engine().log().Write("隐藏" + c.gameObject()->name);
    c.gameObject()->SetActive(false);
}

}  // namespace

QV_DEFINE_FIELDS(PolicyManager);

void PolicyManager::OnEnable() {
    SetPolicy(gameObject()->name, "setPolicy", TestValue);
    if (FirstEnable) return;
    FirstEnable = true;
    if (Button* b = gameObject()->GetComponent<Button>()) {
        CompRef<PolicyManager> self(this);
        b->AddListener([self] {
            if (PolicyManager* me = self.get()) me->Policy();
        });
    }
}

void PolicyManager::SetPolicy(std::string PolicyManagerName, std::string SetMethod, std::string testValue) {
    ADManager::CallHost("SetPolicy",
                        {std::move(PolicyManagerName), std::move(SetMethod), std::move(testValue)});
}

void PolicyManager::setPolicy(std::string value) { HideOnMinusOne(*this, value); }

void PolicyManager::Policy() { ADManager::CallHost("Policy", {}); }

QV_DEFINE_FIELDS(MoreGameManager);

void MoreGameManager::OnEnable() {
    SetMoreGame(gameObject()->name, "setMoreGame", TestValue);
    if (FirstEnable) return;
    FirstEnable = true;
    if (Button* b = gameObject()->GetComponent<Button>()) {
        CompRef<MoreGameManager> self(this);
        b->AddListener([self] {
            if (MoreGameManager* me = self.get()) me->MoreGame();
        });
    }
}

void MoreGameManager::SetMoreGame(std::string MoreGameManagerName, std::string SetMethod,
                                  std::string testValue) {
    ADManager::CallHost("SetMoreGame",
                        {std::move(MoreGameManagerName), std::move(SetMethod), std::move(testValue)});
}

void MoreGameManager::setMoreGame(std::string value) { HideOnMinusOne(*this, value); }

void MoreGameManager::MoreGame() { ADManager::CallHost("MoreGame", {}); }

QV_DEFINE_FIELDS(ZhuxiaoManager);

void ZhuxiaoManager::OnEnable() {
    SetZhuxiao(gameObject()->name, "setZhuxiao", TestValue);
    if (FirstEnable) return;
    FirstEnable = true;
    if (Button* b = gameObject()->GetComponent<Button>()) {
        CompRef<ZhuxiaoManager> self(this);
        b->AddListener([self] {
            if (ZhuxiaoManager* me = self.get()) me->Zhuxiao();
        });
    }
}

void ZhuxiaoManager::SetZhuxiao(std::string ZhuxiaoManagerName, std::string SetMethod,
                                std::string testValue) {
    ADManager::CallHost("SetZhuxiao",
                        {std::move(ZhuxiaoManagerName), std::move(SetMethod), std::move(testValue)});
}

void ZhuxiaoManager::setZhuxiao(std::string value) { HideOnMinusOne(*this, value); }

void ZhuxiaoManager::Zhuxiao() { ADManager::CallHost("Zhuxiao", {}); }

QV_DEFINE_FIELDS(EmailManager);

void EmailManager::OnEnable() {
    SetEmail(gameObject()->name, "setEmail", TestValue);
    if (Button* b = gameObject()->GetComponent<Button>()) b->interactable = false;
}

void EmailManager::SetEmail(std::string EmailManagerName, std::string SetMethod, std::string testValue) {
    ADManager::CallHost("SetEmail",
                        {std::move(EmailManagerName), std::move(SetMethod), std::move(testValue)});
}

void EmailManager::setEmail(std::string value) {
    if (value == "-1") {
        HideOnMinusOne(*this, value);
        return;
    }
    SetLangText(EmailNum.get(), lead + value + "@" + AdsConfig::Of(engine()).mailDomain, 3);
}

}  // namespace qv
