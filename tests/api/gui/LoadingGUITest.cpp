// The loading screen made from content/GUI/LoadingGUI.json over the ad network simulator: when its
// bar is full in each outcome of the first app-open ad and the remote configuration, on real
// time also while the game is paused, and that it ends once, shows the banner and closes only
// when the world is ready.
#include "api/gui/LoadingGUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "api/ads/AdManager.h"
#include "api/gui/RegisterApiGuiTypes.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/RemoteConfigClient.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RegisterUiTypes.h"
#include "kiln/common/RegisterKilnCommonTypes.h"
#include "kiln/gui/GUIController.h"
#include "kiln/gui/RegisterKilnGuiTypes.h"
#include "tests/support/AdManagerMaker.h"

namespace {

using API::LoadingGUI;
using API::Ads::AdManager;
using API::RemoteConfig::RemoteConfigManager;
using KilnExtension::GUI::GUIController;

constexpr float kFrame = 0.05f;  // [s]

// What a run of the start-up showed.
struct Outcome {
    float settledAt = -1;         // the first app-open ad over (IsAOAShowed) [s of real time]
    float fillWhenSettled = -1;   // the bar's fill in that frame
    float fullAt = -1;            // LoadEnded [s]
    std::vector<float> closedAt;  // every run of the close callback [s]
    bool fillNeverFell = true;
    bool bannerVisible = false;  // at the end
    bool screenActive = true;    // at the end
};

class LoadingGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        engine::PlayerPrefs::DeleteAll();
        engine::RegisterAssetTypes();
        engine::RegisterUiTypes();
        KilnExtension::RegisterKilnCommonTypes();
        KilnExtension::RegisterKilnGuiTypes();
        API::RegisterApiGuiTypes();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
        engine::AdNetworkSettings s;
        s.InitLatencySeconds = 0.2;
        s.LoadLatencyMinSeconds = s.LoadLatencyMaxSeconds = 0.3;
        s.AppOpenLengthSeconds = 3.5;  // the first app-open ad is over at about 4.1 s
        sim = std::make_shared<engine::AdNetworkSimulator>(s);
        engine::Services::Install(std::shared_ptr<engine::IAdNetwork>(sim));
        // No address: a fetch fails at once.
        engine::Services::Install(std::shared_ptr<engine::IRemoteConfigClient>(
            std::make_shared<engine::RemoteConfigClient>(engine::RemoteConfigSettings{})));
    }
    void TearDown() override {
        loop.Reset();
        engine::WebRequest::Shutdown();
        engine::MainThread::Drain();
        engine::Time::SetTimeScale(1);
        RemoteConfigManager::OnFetchComplete.Clear();
        RemoteConfigManager::AdSettingsDefault = nullptr;
        engine::Resources::ClearCache();
        engine::PlayerPrefs::DeleteAll();
    }

    // Opens the screen as the application manager does and runs `seconds` of frames.
    Outcome Run(LoadingGUI* gui, float seconds, const std::function<bool()>& worldReady,
                const std::function<void(float)>& atFrame = {}) {
        Outcome o;
        gui->SetWait(worldReady)->OnClose([&o] { o.closedAt.push_back(engine::Time::unscaledTime()); });
        float lastFill = gui->FillAmount();
        const AdManager* ads = AdManager::Ins();
        while (engine::Time::unscaledTime() < seconds) {
            loop.Step(kFrame);
            const float now = engine::Time::unscaledTime();
            if (atFrame) atFrame(now);
            if (o.settledAt < 0 && (ads == nullptr || ads->IsAOAShowed())) {
                o.settledAt = now;
                o.fillWhenSettled = gui->FillAmount();
            }
            if (o.fullAt < 0 && gui->LoadEnded()) o.fullAt = now;
            if (gui->FillAmount() < lastFill - 1e-6f) o.fillNeverFell = false;
            lastFill = gui->FillAmount();
        }
        o.bannerVisible = sim->IsBannerVisible("banner");
        o.screenActive = gui->gameObject()->activeSelf();
        return o;
    }

    engine::Loop loop;
    std::shared_ptr<engine::AdNetworkSimulator> sim;
};

TEST_F(LoadingGUITest, TheBarIsFullWhenTheFirstAppOpenAdAndTheConfigurationAreSettled) {
    const auto off = [](AdManager& a) { a.RemoteSettings.IsShowAOA = false; };
    const struct {
        const char* name;
        bool withAds;
        std::function<void(AdManager&)> edit;
        bool appOpenFails;  // every app-open load fails
        float timeScale;
        bool waitFirebase;
        float fetchAt;          // RemoteConfigManager starts its fetch [s]; < 0: no manager
        float fullAt;           // [s of real time]
        float fillWhenSettled;  // < 0: not checked
    } cases[] = {
        // 4.1 s of 11: the bar jumps from about 37 % to full within the final second.
        {"app-open ad closed at 4.1 s", true, {}, false, 1, false, -1, 5.1f, 0.37f},
        {"the same while the game is paused", true, {}, false, 0, false, -1, 5.1f, 0.37f},
        {"no app-open ad: given up at 10 s", true, {}, true, 1, false, -1, 11, 10.0f / 11},
        {"refused by the settings when it loads", true, off, false, 1, false, -1, 1.55f, -1},
        {"the first start skips it", true,
         [](AdManager& a) { a.RemoteSettings.SkipAOAInFirstTimeLogin = true; }, false, 1, false, -1, 11, -1},
        {"waitFirebase: the configuration applied at 3 s", true, off, false, 1, true, 3, 4.05f, -1},
        {"waitFirebase without network: the ad decides", true, off, false, 1, true, 0, 1.55f, -1},
        {"no ad manager in the scene", false, {}, false, 1, false, -1, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.Reset();
        SetUp();
        engine::LogCapture log;
        if (c.appOpenFails) sim->FailNextLoads(engine::AdFormat::AppOpen, 1000);
        engine::Time::SetTimeScale(c.timeScale);
        if (c.withAds) testsupport::MakeAdManager(c.edit);
        RemoteConfigManager* remote = nullptr;
        if (c.fetchAt >= 0) {
            auto* go = engine::GameObject::Create("Remote Config Manager");
            go->SetActive(false);
            remote = go->AddComponent<RemoteConfigManager>();
            remote->autoInit = c.fetchAt == 0;
            go->SetActive(true);
        }
        LoadingGUI* gui = GUIController::Ins()->Open<LoadingGUI>();
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(gui->loadImage) << "the template binds the bar";
        gui->waitFirebase = c.waitFirebase;
        EXPECT_EQ(gui->FillAmount(), 0.0f);
        EXPECT_EQ(log.Count("Load in 11s."), 1);

        Outcome o = Run(
            gui, 14, [] { return true; },
            [&](float now) {
                if (remote && !remote->autoInit && !remote->IsFetchedDatas() && now >= c.fetchAt)
                    remote->Init();
            });
        EXPECT_NEAR(o.fullAt, c.fullAt, 0.11f);
        if (c.fillWhenSettled >= 0) {
            EXPECT_NEAR(o.fillWhenSettled, c.fillWhenSettled, 0.02f);
        }
        EXPECT_TRUE(o.fillNeverFell);
        EXPECT_EQ(gui->FillAmount(), 1.0f);
        ASSERT_EQ(o.closedAt.size(), 1u);
        EXPECT_NEAR(o.closedAt[0], o.fullAt, 2 * kFrame) << "the world is ready: closed at once";
        EXPECT_EQ(o.bannerVisible, c.withAds);
        EXPECT_FALSE(o.screenActive) << "closed after its close animation";
        EXPECT_TRUE(log.Texts(engine::LogType::Error).empty())
            << ::testing::PrintToString(log.Texts(engine::LogType::Error));
    }
}

TEST_F(LoadingGUITest, TheScreenWaitsForTheWorldAtFullBar) {
    testsupport::MakeAdManager({});
    engine::LogCapture log;
    LoadingGUI* gui = GUIController::Ins()->Open<LoadingGUI>();
    ASSERT_NE(gui, nullptr);
    bool ready = false;
    Outcome o = Run(gui, 19.9f, [&ready] { return ready; });
    EXPECT_NEAR(o.fullAt, 5.1f, 0.11f);
    EXPECT_TRUE(o.closedAt.empty());
    EXPECT_TRUE(o.screenActive);
    EXPECT_FALSE(o.bannerVisible);

    ready = true;
    loop.Step(kFrame);
    const float readyAt = engine::Time::unscaledTime();
    loop.Run(20, kFrame);
    ASSERT_EQ(o.closedAt.size(), 1u);
    EXPECT_NEAR(o.closedAt[0], readyAt, kFrame + 1e-3f);
    EXPECT_TRUE(sim->IsBannerVisible("banner"));
    EXPECT_EQ(log.Count("[Ad Manager] ShowBanner: banner"), 1);
}

// The app-open ad ends around the moment the long fill does (11 s): whichever comes first in
// that frame, the screen ends once.
TEST_F(LoadingGUITest, AnAdEndingAsTheLongFillEndsEndsTheScreenOnce) {
    for (int step = 0; step < 6; ++step) {
        const double length = 10.3 + 0.05 * step;  // [s] of the ad, which starts at 0.55 s
        SCOPED_TRACE(length);
        loop.Reset();
        SetUp();
        sim->settings().AppOpenLengthSeconds = length;
        engine::LogCapture log;
        testsupport::MakeAdManager({});
        LoadingGUI* gui = GUIController::Ins()->Open<LoadingGUI>();
        ASSERT_NE(gui, nullptr);
        Outcome o = Run(gui, 14, [] { return true; });
        EXPECT_GT(o.settledAt, 10.8f);
        EXPECT_LT(o.settledAt, 11.2f);
        EXPECT_LE(o.fullAt, o.settledAt + 1 + kFrame);
        EXPECT_EQ(o.closedAt.size(), 1u);
        EXPECT_EQ(log.Count("[Ad Manager] ShowBanner: banner"), 1);
        EXPECT_TRUE(log.Texts(engine::LogType::Error).empty())
            << ::testing::PrintToString(log.Texts(engine::LogType::Error));
    }
}

}  // namespace
