// The connectivity watcher against a loopback server: when probes start and follow one another
// on game time, which outcomes show the panel, the platform's offline flag, and a watcher that is
// switched off in the middle of a probe.
#include "kiln/gui/NoInternetGUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/WebRequest.h"
#include "engine/services/Services.h"
#include "tests/engine/services/ServiceTestSupport.h"

namespace KilnExtension::GUI {
namespace {

using skyhop_test::Answer;
using skyhop_test::ScriptedServer;

class NoInternetGUITest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.05f;

    void TearDown() override {
        engine::WebRequest::Shutdown();
        loop.Reset();
    }

    // A watcher probing `url`, its panel shown beforehand so that Start has to hide it.
    NoInternetGUI* MakeWatcher(const std::string& url) {
        std::ofstream(settings.path + "/Connectivity.json")
            << "{\"ProbeUrl\": \"" << url << "\", \"TimeoutSeconds\": 2}";
        engine::Services::Configure(settings.path, settings.path);
        engine::GameObject* root = engine::GameObject::Create("No Internet");
        engine::GameObject* panel = engine::GameObject::Create("Popup");
        panel->transform()->SetParent(root->transform());
        auto* watcher = root->AddComponent<NoInternetGUI>();
        watcher->popup = panel;
        return watcher;
    }
    bool PopupShown(NoInternetGUI* watcher) { return watcher->popup->activeSelf(); }

    // Game-time frames until `done` holds, giving the network thread wall time between them.
    bool StepUntil(const std::function<bool()>& done, double wallSeconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            loop.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void StepGameTime(float seconds) {
        const float until = engine::Time::time() + seconds;
        StepUntil([until] { return engine::Time::time() >= until - 1e-4f; });
    }
    // Until the probe running now, or the next one, has ended.
    bool FinishProbe(NoInternetGUI* watcher) {
        return StepUntil([watcher] { return watcher->isRequesting; }) &&
               StepUntil([watcher] { return !watcher->isRequesting; });
    }

    // Shut down before the server stops: a kept-alive connection would hold its stop for seconds.
    ScriptedServer server;
    engine::Loop loop;
    skyhop_test::TempFolder settings;
};

TEST_F(NoInternetGUITest, ProbesStartAfterFiveAndAHalfSecondsAndFollowAboutOncePerSecondOfGameTime) {
    NoInternetGUI* watcher = MakeWatcher(server.Url("/probe"));
    loop.Step(kFrame);
    EXPECT_FALSE(PopupShown(watcher));

    StepGameTime(5.3f);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(watcher->isRequesting);
    StepGameTime(0.4f);
    EXPECT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].path, "/probe");

    // Paused game time holds the probe in its wait, however long the answer has been in.
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 100; ++i) {
        loop.Step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(watcher->isRequesting);
    engine::Time::SetTimeScale(1);

    StepGameTime(5);
    // One per timeDelay at most, plus the one that was waiting out the pause; fewer when an answer
    // is slow (game time runs ahead of the wall clock here), but they keep coming.
    EXPECT_GE(server.RequestCount(), 3u);
    EXPECT_LE(server.RequestCount(), 6u);
    EXPECT_FALSE(PopupShown(watcher));
}

TEST_F(NoInternetGUITest, OnlyAConnectionErrorShowsThePanel) {
    const struct {
        const char* what;
        std::string url;
        int status;
        bool shown;
    } cases[] = {
        {"answer 200", server.Url("/"), 200, false},
        {"answer 503", server.Url("/"), 503, false},
        {"answer 404", server.Url("/"), 404, false},
        {"refused", "http://127.0.0.1:1/", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.SetFallback(Answer{c.status, "<html></html>", 0});
        NoInternetGUI* watcher = MakeWatcher(c.url);
        ASSERT_TRUE(FinishProbe(watcher));
        EXPECT_EQ(PopupShown(watcher), c.shown);
        engine::Object::Destroy(watcher->gameObject());
        loop.Step(kFrame);
    }
}

TEST_F(NoInternetGUITest, PanelFollowsTheLatestProbeThroughAnOfflineSpell) {
    NoInternetGUI* watcher = MakeWatcher(server.Url("/"));
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    ASSERT_TRUE(FinishProbe(watcher));
    EXPECT_TRUE(PopupShown(watcher));
    EXPECT_EQ(server.RequestCount(), 0u) << "known offline: no traffic";
    ASSERT_TRUE(FinishProbe(watcher));
    EXPECT_TRUE(PopupShown(watcher));

    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(FinishProbe(watcher));
    EXPECT_FALSE(PopupShown(watcher)) << "hidden after the first answer";
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(NoInternetGUITest, WatcherSwitchedOffDuringAProbeProbesAgainWhenBack) {
    server.SetFallback(Answer{200, "", 0.3});
    NoInternetGUI* watcher = MakeWatcher(server.Url("/"));
    // Switched off once the server has the probe: earlier, the request may never leave.
    ASSERT_TRUE(StepUntil([&] { return watcher->isRequesting && server.RequestCount() == 1; }));
    watcher->SetEnabled(false);
    EXPECT_FALSE(watcher->isRequesting);
    StepGameTime(2);
    EXPECT_FALSE(PopupShown(watcher)) << "the dropped probe does not report";

    watcher->SetEnabled(true);
    ASSERT_TRUE(FinishProbe(watcher));
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_FALSE(PopupShown(watcher));
}

TEST_F(NoInternetGUITest, WithoutAProbeAddressNothingIsSent) {
    NoInternetGUI* watcher = MakeWatcher("");
    StepGameTime(8);
    EXPECT_FALSE(watcher->isRequesting);
    EXPECT_EQ(engine::WebRequest::InFlightCount(), 0u);
}

}  // namespace
}  // namespace KilnExtension::GUI
