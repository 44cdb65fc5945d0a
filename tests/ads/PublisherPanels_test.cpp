// The publisher edition's elements ask the host whether to stay each time they are shown.
#include "ads/PublisherPanels.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AdsFixture.h"
#include "ads/AdsConfig.h"
#include "persistence/SaveAndLoad.h"

namespace qv::testing {
namespace {

class PublisherPanels : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        engine->LoadSceneNow(0);
        Step();
        // Elements of the loaded scene may already have called the host; the counts in the tests
        // must cover only what they make themselves.
        host->calls.clear();
    }
    // The "7" given as TestValue has no meaning to the test beyond coming back as the third
    // argument of the host call, which shows the field was read and passed on.
    GameObject* Make(const std::string& name, const std::string& type, bool active = true) {
        Json j = {{"name", name},
                  {"active", active},
                  {"components", Json::array({{{"type", "Button"}}, {{"type", type}, {"TestValue", "7"}}})}};
        return engine->InstantiateJson(j, "test");
    }
};

TEST_F(PublisherPanels, EachButtonHidesOnMinusOneStaysOtherwiseAndPassesItsPress) {
    struct Kind {
        // The component type, the host call that asks whether to stay, the method name handed over
        // for the answer, and the host call a click makes.
        const char* type;
        const char* set;
        const char* reply;
        const char* press;
    } kinds[] = {{"PolicyManager", "SetPolicy", "setPolicy", "Policy"},
                 {"MoreGameManager", "SetMoreGame", "setMoreGame", "MoreGame"},
                 {"ZhuxiaoManager", "SetZhuxiao", "setZhuxiao", "Zhuxiao"}};
    struct Answer {
        const char* what;
        const char* value;  // null: the host never answers
        bool shown;
    } answers[] = {
        {"-1", "-1", false}, {"any other text", "0", true}, {"empty", "", true}, {"none", nullptr, true}};
    int n = 0;
    for (const Kind& k : kinds)
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(k.type) + ", answer " + a.what);
            host->setAnswers.clear();
            // A null adds no entry, so the host stays silent; that differs from an entry whose
            // text is empty.
            if (a.value) host->setAnswers[k.set] = a.value;
            // Neither the call record nor the log is cleared between cases, so each element needs
            // its own name. The counter runs on across the kinds, from PolicyManagerElement0 to
            // ZhuxiaoManagerElement11.
            const std::string name = std::string(k.type) + "Element" + std::to_string(n++);
            GameObject* go = Make(name, k.type);
            // Checked before any frame runs: the question goes out while the object is being
            // created.
            EXPECT_EQ(host->Count(k.set, {name, k.reply, "7"}), 1);
            Step(3);
            EXPECT_EQ(go->activeSelf(), a.shown);
            // The log line must appear exactly when the element was hidden, so a stray message
            // fails as well.
            EXPECT_EQ(engine->log().Contains("隐藏" + name), !a.shown);
        }

    // A second showing asks again but adds no second listener: one press, one host call.
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.type);
        // Without an answer the element stays shown, so it can still be clicked below.
        host->setAnswers.clear();
        const std::string name = std::string(k.type) + "Twice";
        GameObject* go = Make(name, k.type);
        go->SetActive(false);
        go->SetActive(true);
        // One question from creation and one from the second SetActive; hiding asks nothing.
        EXPECT_EQ(host->Count(k.set, {name, k.reply, "7"}), 2);
        EXPECT_EQ(go->GetComponent<Button>()->listenerCount(), 1u);
        go->GetComponent<Button>()->Click();
        EXPECT_EQ(host->Count(k.press, {}), 1);
    }
}

TEST_F(PublisherPanels, TheEmailLabelShowsTheHostsMailboxAtTheServiceDomain) {
    Json j = Json::parse(R"({"name": "ServiceMail", "components": [{"type": "Button"}, {"type": "Text"},
        {"type": "EmailManager", "EmailNum": "ServiceMail", "TestValue": "-1"}]})");
    // Set before the object is made, since creating it already asks the host.
    host->setAnswers["SetEmail"] = "help";
    GameObject* go = engine->InstantiateJson(j, "test");
    // The "-1" here is only the TestValue sent along with the question. It does not hide the
    // label; the host's reply decides that.
    EXPECT_EQ(host->Count("SetEmail", {"ServiceMail", "setEmail", "-1"}), 1);
    EXPECT_FALSE(go->GetComponent<Button>()->interactable) << "the label is not pressable";
    Step(2);
    EXPECT_EQ(go->GetComponent<Text>()->text, "客服邮箱：help@" + AdsConfig::Of(*engine).mailDomain);
    // Pins the domain itself; the comparison with the configuration alone would pass for any value
    // in the data file.
    EXPECT_EQ(go->GetComponent<Text>()->text, "客服邮箱：help@quorvid.example.org");
    EXPECT_EQ(go->GetComponent<Text>()->font.name, "arialFont");
    // The lead is in the player's language; only Chinese takes the font with the Han glyphs.
    struct Case {
        int language;
        const char* text;
    } cases[] = {{0, "Support e-mail: help@quorvid.example.org"},
                 {1, "고객센터 이메일: help@quorvid.example.org"},
                 {2, "E-mail asistență: help@quorvid.example.org"}};
    for (const Case& c : cases) {
        Text* text = go->GetComponent<Text>();
        // Undoes the arialFont set with the Chinese lead, so the check below can tell whether
        // another language switches the font again.
        text->font = FontRef("mainFont");
        SaveAndLoad::languageNum = c.language;
        // Calls the reply method directly, so the text changes at once with no host call or frame
        // in between.
        go->GetComponent<EmailManager>()->setEmail("help");
        EXPECT_EQ(text->text, c.text) << c.language;
        EXPECT_EQ(text->font.name, "mainFont") << c.language;
    }
    // "-1" hides it; a failing host leaves it as it was.
    go->GetComponent<EmailManager>()->setEmail("-1");
    EXPECT_FALSE(go->activeSelf());
    host->failing = {"SetEmail"};
    // Showing the label again repeats the question, this time to a failing host; the two frames
    // leave time for an answer that would hide it.
    go->SetActive(true);
    Step(2);
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace
}  // namespace qv::testing
