/*
 * Lets tests drive the game against recorders in place of the platform's host and ad services. The
 * base fixture is set up first because both recorders are built on its engine. The engine is
 * handed plain pointers while the fixture keeps ownership, and that fixes the order of setup and
 * teardown. Scenes are loaded after the services are in place.
 */
#pragma once
// The real game scene with the recording host and ad services installed.
#include <algorithm>
#include <memory>
#include <string>

#include "ads/ADManager.h"
#include "ads/AdsManager.h"
#include "ads/IAPManager.h"
#include "platform/services/RecordingHost.h"
#include "platform/ui/Text.h"
#include "player/Player.h"
#include "shop/BoxcardManager.h"
#include "support/SceneFixture.h"

namespace qv::testing {

class AdsFixture : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        InstallServices();
    }
    void TearDown() override {
        // Runs while both recorders still exist: the engine holds raw pointers to them, which
        // would dangle if they were reset first.
        SceneFixture::TearDown();
        host.reset();
        ads.reset();
    }
    void InstallServices() {
        host = std::make_unique<RecordingHostActivity>(*engine);
        ads = std::make_unique<RecordingAdService>(*engine);
        engine->SetService<HostActivity>(host.get());
        engine->SetService<AdService>(ads.get());
    }
    // The lobby of the game scene, past the first-run tutorial, in English.
    void EnterLobby() {
        engine->LoadSceneNow(1);
        Step();
        // Static, so a language chosen by an earlier test in the same process would otherwise
        // carry over.
        SaveAndLoad::languageNum = 0;
        profile().tutorial = {true, true};
    }
    DataManager& profile() { return *DataManager::Instance(); }
    IAPManager& iap() { return Get<IAPManager>("IAPManager"); }
    BoxcardManager& boxes() { return Get<BoxcardManager>("BoxcardManager"); }
    bool BoxShown() { return Path("Canvas/BoxReveal/ShowBoxPanel")->activeSelf(); }
    bool Logged(const std::string& text) const { return engine->log().Contains(text); }
    std::string TextAt(const std::string& path) { return Get<Text>(path).text; }

    static constexpr const char* kOffers = "Canvas/Shop/SupplyDepotPanel/Offers/";
    std::unique_ptr<RecordingHostActivity> host;
    std::unique_ptr<RecordingAdService> ads;
};

}  // namespace qv::testing
