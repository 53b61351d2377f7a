// The loading scene's switch to the game scene: the bar moves by at most the frame's real
// duration, activation waits for 0.9, and the last step runs when the manager outlives the switch.
#include "game/manager/LoadingManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/manager/ChangeToGameScene.h"
#include "kiln/common/DontDestroyTag.h"

namespace {

// Runs the hand-over from the loading scene to the game scene frame by frame, with objects built
// in code instead of read from content. The scene builder only creates a marker object, and the
// tests know the switch has happened once the game scene's marker can be found. BuildLoadingScene
// must come before the first loop step, because the starter begins the load at its start call. One
// test keeps the manager alive across the switch, the other lets it go with its scene.
class LoadingManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::SetBuildList({"Loading", "Game"});
        engine::SceneManager::SetSceneBuilder([](int index, engine::Scene&) {
            engine::GameObject::Create(index == 1 ? "game scene marker" : "loading scene marker");
            return true;
        });
    }
    void TearDown() override { loop.Reset(); }

    // The loading scene as authored: a manager with its screen and bar, started by
    // ChangeToGameScene at its start call.
    LoadingManager* BuildLoadingScene(bool surviveSwitch) {
        engine::GameObject* root = engine::GameObject::Create("Loading Manager");
        // Screen and bar are parented under this root, so tagging the root is enough to keep all
        // three through the switch.
        if (surviveSwitch) root->AddComponent<KilnExtension::DontDestroyTag>();
        engine::GameObject* screen = engine::GameObject::Create("Loading Screen");
        screen->transform()->SetParent(root->transform());
        // Hidden at first, so finding it active later shows that the load turned it on.
        screen->SetActive(false);
        engine::GameObject* bar = engine::GameObject::Create("Progress Bar");
        bar->transform()->SetParent(screen->transform());
        auto* manager = root->AddComponent<LoadingManager>();
        manager->loadingScreen = screen;
        manager->progressBar = bar->AddComponent<engine::Image>();
        root->AddComponent<ChangeToGameScene>()->loadingManager = manager;
        return manager;
    }

    static bool InGameScene() { return engine::GameObject::Find("game scene marker") != nullptr; }

    engine::Loop loop;
};

TEST_F(LoadingManagerTest, BarFillsAtMostOneBarPerSecondAndActivatesAtNinety) {
    // At 1/60 s the bar needs at least 54 frames to reach 0.9; at 2 s a single frame's allowance
    // exceeds the whole bar.
    for (float frame : {1.0f / 60.0f, 0.05f, 0.25f, 0.6f, 2.0f}) {
        loop.Reset();
        // Called again by hand because each duration starts over after a Reset, with the build
        // list and scene builder installed anew.
        SetUp();
        LoadingManager* manager = BuildLoadingScene(true);
        engine::Image* bar = manager->progressBar.get();
        engine::Ref<engine::GameObject> screen = manager->loadingScreen;

        std::vector<float> fills;
        int frames = 0;
        // The cap of 500 frames ends the loop if the switch never comes; the assertion after it
        // then fails.
        while (!InGameScene() && frames < 500) {
            loop.Step(frame);
            ++frames;
            if (!InGameScene()) {
                EXPECT_TRUE(screen->activeSelf()) << "the loading screen shows while loading";
                fills.push_back(bar->fillAmount());
            }
        }
        ASSERT_TRUE(InGameScene()) << "frame " << frame;
        ASSERT_FALSE(fills.empty());
        float previous = 0;
        for (float fill : fills) {
            // With 0.25 s frames the quickest allowed fills are 0.25, 0.5, 0.75, 0.9. The first is
            // measured from an empty bar.
            EXPECT_LE(fill - previous, frame + 1e-5f) << "frame " << frame << ": the bar jumped";
            EXPECT_LE(fill, 0.9f + 1e-5f);
            previous = fill;
        }
        EXPECT_GE(fills.back(), 0.9f - 1e-5f)
            << "frame " << frame << ": activated before the bar reached 0.9";
        // Only the last recorded fill may be at 0.9, so the switch has to come on the frame right
        // after the bar gets there.
        for (std::size_t i = 0; i + 1 < fills.size(); ++i)
            EXPECT_LT(fills[i], 0.9f) << "frame " << frame << ": stayed at 0.9 without activating";

        // The manager outlived the switch, so the routine's last step runs.
        loop.Step(frame);
        EXPECT_FALSE(manager->IsLoading());
        EXPECT_FALSE(screen->activeSelf());
    }
}

TEST_F(LoadingManagerTest, WithoutASurvivingObjectTheSwitchEndsTheLoadingScene) {
    LoadingManager* manager = BuildLoadingScene(false);
    // The Ref turns false once its object is destroyed, which the raw pointer could not show.
    engine::Ref<LoadingManager> ref = manager;
    ASSERT_TRUE(loop.RunUntil(InGameScene, 200));
    loop.Step();
    EXPECT_FALSE(ref) << "the loading manager went with the loading scene";
    EXPECT_EQ(engine::GameObject::Find("loading scene marker"), nullptr);
}

}  // namespace
