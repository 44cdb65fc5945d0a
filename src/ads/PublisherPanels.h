#pragma once
// The publisher edition's interface elements: each asks the host, whenever it is shown, whether it
// should stay (the host answers "-1" to hide it), and hands its button presses to the host. The
// e-mail label shows the customer-service address the host gives.
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace qv {

// The privacy-policy button.
class PolicyManager : public Component {
    QV_COMPONENT(PolicyManager)
  public:
    std::string TestValue = "-1";
    QV_FIELD(TestValue);
    bool FirstEnable = false;
    QV_FIELD(FirstEnable);

    void OnEnable() override;
    // Asks the host whether the element stays; it answers through setPolicy.
    void SetPolicy(std::string PolicyManagerName, std::string SetMethod, std::string testValue);
    QV_METHOD(SetPolicy);
    void setPolicy(std::string value);
    QV_METHOD(setPolicy);
    void Policy();
    QV_METHOD(Policy);
};

// The more-games button.
class MoreGameManager : public Component {
    QV_COMPONENT(MoreGameManager)
  public:
    std::string TestValue = "-1";
    QV_FIELD(TestValue);
    bool FirstEnable = false;
    QV_FIELD(FirstEnable);

    void OnEnable() override;
    // Asks the host whether the element stays; it answers through setMoreGame.
    void SetMoreGame(std::string MoreGameManagerName, std::string SetMethod, std::string testValue);
    QV_METHOD(SetMoreGame);
    void setMoreGame(std::string value);
    QV_METHOD(setMoreGame);
    void MoreGame();
    QV_METHOD(MoreGame);
};

// The account-removal button.
class ZhuxiaoManager : public Component {
    QV_COMPONENT(ZhuxiaoManager)
  public:
    std::string TestValue = "-1";
    QV_FIELD(TestValue);
    bool FirstEnable = false;
    QV_FIELD(FirstEnable);

    void OnEnable() override;
    // Asks the host whether the element stays; it answers through setZhuxiao.
    void SetZhuxiao(std::string ZhuxiaoManagerName, std::string SetMethod, std::string testValue);
    QV_METHOD(SetZhuxiao);
    void setZhuxiao(std::string value);
    QV_METHOD(setZhuxiao);
    void Zhuxiao();
    QV_METHOD(Zhuxiao);
};

// The customer-service e-mail label (not pressable).
class EmailManager : public Component {
    QV_COMPONENT(EmailManager)
  public:
    CompRef<Text> EmailNum;
    QV_FIELD(EmailNum);
    std::string TestValue = "-1";
    QV_FIELD(TestValue);

    void OnEnable() override;
    void SetEmail(std::string EmailManagerName, std::string SetMethod, std::string testValue);
    QV_METHOD(SetEmail);
    // "-1" hides the label; any other value is the mailbox at the customer-service domain.
    void setEmail(std::string value);
    QV_METHOD(setEmail);
};

}  // namespace qv
