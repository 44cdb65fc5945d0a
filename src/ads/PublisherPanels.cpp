/*
 * Puts four interface elements under the host's control. Each time one is enabled it passes the
 * host its object's name, the name of its answering method and TestValue, and the answer comes
 * back through that method. Three are buttons that share AskHostAndBindOnce and whose presses only
 * call the host; the fourth is a label that turns the answer into a mail address. The answering
 * methods are named in plain strings, so renaming one means changing its string as well.
 */
#include "ads/PublisherPanels.h"

#include "ads/ADManager.h"
#include "ads/AdsConfig.h"
#include "persistence/SaveAndLoad.h"
#include "platform/ui/Button.h"
#include "presentation/GameText.h"
#include "presentation/LanguageText.h"

namespace qv {

namespace {

// The host's answer "-1" hides the element; any other answer, or none, leaves it shown.
void HideOnMinusOne(Component& c, const std::string& value) {
    // The whole string must match: an empty answer or "-1.0" leaves the element as it is. Nothing
    // here switches a hidden element back on.
    if (value != "-1") return;
    c.engine().log().Write("隐藏" + c.gameObject()->name);
    c.gameObject()->SetActive(false);
}

// Shown: asks the host whether the element stays (its answer comes to `answer` on this object).
// The first time, the element's button is bound to `press`, once, so a second showing adds no
// second listener.
template <class T>
void AskHostAndBindOnce(T& self, void (T::*ask)(std::string, std::string, std::string), const char* answer,
                        void (T::*press)()) {
    (self.*ask)(self.gameObject()->name, answer, self.TestValue);
    if (self.FirstEnable) return;
    // Set before the button is looked for, so an object without a Button on its first showing is
    // not searched again on later ones.
    self.FirstEnable = true;
    if (Button* b = self.gameObject()->template GetComponent<Button>()) {
        // The listener keeps a CompRef and asks it at each press, not a bare pointer, so a press
        // for which get() yields null is ignored.
        CompRef<T> ref(&self);
        b->AddListener([ref, press] {
            if (T* me = ref.get()) (me->*press)();
        });
    }
}

}  // namespace

QV_DEFINE_FIELDS(PolicyManager);

void PolicyManager::OnEnable() {
    AskHostAndBindOnce(*this, &PolicyManager::SetPolicy, "setPolicy", &PolicyManager::Policy);
}

void PolicyManager::SetPolicy(std::string PolicyManagerName, std::string SetMethod, std::string testValue) {
    ADManager::CallHost("SetPolicy",
                        {std::move(PolicyManagerName), std::move(SetMethod), std::move(testValue)});
}

void PolicyManager::setPolicy(std::string value) { HideOnMinusOne(*this, value); }

void PolicyManager::Policy() { ADManager::CallHost("Policy", {}); }

QV_DEFINE_FIELDS(MoreGameManager);

void MoreGameManager::OnEnable() {
    AskHostAndBindOnce(*this, &MoreGameManager::SetMoreGame, "setMoreGame", &MoreGameManager::MoreGame);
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
    AskHostAndBindOnce(*this, &ZhuxiaoManager::SetZhuxiao, "setZhuxiao", &ZhuxiaoManager::Zhuxiao);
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
    // No FirstEnable is needed here: no listener is added, and switching the button off a second
    // time changes nothing.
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
    const int lang = SaveAndLoad::languageNum;
    // The answer "help" gives the label, then "help", "@" and the mail domain. The same language
    // number picks the label and goes to SetLangText, so the two agree.
    SetLangText(
        EmailNum.get(),
        GameText(engine(), "supportMailLabel", lang) + value + "@" + AdsConfig::Of(engine()).mailDomain,
        lang);
}

}  // namespace qv
