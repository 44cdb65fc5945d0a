// The interface's motion in the real game scene: the puff button beats only while a charge waits,
// and popups pop open on real time, also while the game is paused.
#include <gtest/gtest.h>

#include "platform/draw/Animator.h"
#include "platform/ui/Image.h"
#include "support/SceneFixture.h"

namespace qv::testing {
namespace {

using InterfaceMotion = SceneFixture;

TEST_F(InterfaceMotion, PuffButtonBeatsWhileAChargeWaits) {
    engine->LoadSceneNow(1);
    Step();
    GameManager& gm = Run();
    Path("Canvas/PuffHUD")->SetActive(true);  // shown when the run starts
    Animator& button = Get<Animator>("Canvas/PuffHUD/Puff/PuffButton");
    ASSERT_EQ(gm.puffButtonAnimator.get(), &button);
    struct Case {
        int charges;
        const char* clip;
    } cases[] = {{0, "Rest"}, {1, "Ready"}, {2, "Ready"}, {0, "Rest"}};
    for (const auto& c : cases) {
        gm.currentPuffNumber = c.charges;
        gm.SetPuffNumberText();
        Step(3);
        EXPECT_EQ(button.currentClip(), c.clip) << c.charges << " charges";
    }
    // At rest the button keeps its size; ready, it beats and comes back to it each loop.
    EXPECT_FLOAT_EQ(Path("Canvas/PuffHUD/Puff/PuffButton")->transform.localScale.x, 1);
    gm.currentPuffNumber = 1;
    gm.SetPuffNumberText();
    float biggest = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        biggest = std::max(biggest, Path("Canvas/PuffHUD/Puff/PuffButton")->transform.localScale.x);
    }
    EXPECT_GT(biggest, 1.05f);
}

TEST_F(InterfaceMotion, PopupsPopOpenOnRealTimeAndSettle) {
    engine->LoadSceneNow(1);
    Step();
    for (const char* panel : {"Canvas/SettingPanel", "Canvas/QuitPanel", "Canvas/FoundBoxPanel",
                              "Canvas/UnlockPanel", "Canvas/AdsErrorPanel", "Canvas/ReviewPanel"}) {
        engine->SetTimeScale(0);  // the game pauses behind its popups
        GameObject* go = Path(panel);
        ASSERT_NE(go, nullptr) << panel;
        go->SetActive(true);
        Transform& frame = go->transform.Find("Frame")->transform;
        Image& shade = *go->GetComponent<Image>();
        EXPECT_LT(frame.localScale.x, 0.7f) << panel << " does not start small";
        EXPECT_LT(shade.color.a, 0.05f) << panel;
        float biggest = 0;
        for (int i = 0; i < 30; ++i) {
            Step();
            biggest = std::max(biggest, frame.localScale.x);
        }
        EXPECT_GT(biggest, 1.02f) << panel << " does not overshoot";
        EXPECT_FLOAT_EQ(frame.localScale.x, 1) << panel;
        EXPECT_FLOAT_EQ(frame.localScale.y, 1) << panel;
        EXPECT_NEAR(shade.color.a, 0xe0 / 255.0f, 1e-3) << panel;
        go->SetActive(false);
        engine->SetTimeScale(1);
    }
}

}  // namespace
}  // namespace qv::testing
