// The authored scenes in content/Scenes: the loading scene is wired (screen, bar, starter) and
// leads to the game scene, whose singletons register and load both catalogues.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RegisterUiTypes.h"
#include "game/GameTypes.h"
#include "game/manager/AppManager.h"
#include "game/manager/AppRemoteDatas.h"
#include "game/manager/ChangeToGameScene.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/LoadingManager.h"
#include "game/manager/RegisterGameManagerTypes.h"
#include "kiln/common/RegisterKilnCommonTypes.h"
#include "kiln/datas/RegisterKilnDatasTypes.h"

namespace {

// Loads the authored scene files through the installed scene builder and follows them from the
// first frame to a game scene with its data loaded. The types, resource root, build list and
// builder all have to be in place before LoadScene, so SetUp does that work. TearDown resets the
// loop before it clears the resource cache.
class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllGameTypes();
        // Stored preferences outlive a test, so they are wiped here and again in TearDown.
        engine::PlayerPrefs::DeleteAll();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
        engine::SceneManager::SetBuildList({"Loading", "Game"});
        engine::InstallSceneBuilder();
    }
    void TearDown() override {
        loop.Reset();
        engine::Resources::ClearCache();
        engine::PlayerPrefs::DeleteAll();
    }

    engine::Loop loop;
};

TEST_F(ScenesTest, LoadingSceneLeadsToTheGameSceneWithItsCatalogues) {
    // Capturing starts before the first load, so the check at the end covers errors from both
    // scenes and the switch between them.
    engine::LogCapture log;
    engine::SceneManager::LoadScene(0);
    // A single frame is enough for the starter's start call, and the loading scene's objects are
    // still there to inspect.
    loop.Step();

    auto* loading = engine::Object::FindObjectOfType<LoadingManager>();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->loadingScreen);
    EXPECT_TRUE(loading->progressBar);
    auto* starter = engine::Object::FindObjectOfType<ChangeToGameScene>();
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->loadingManager.get(), loading);
    EXPECT_TRUE(loading->IsLoading()) << "the starter begins the load at its start call";
    EXPECT_TRUE(loading->loadingScreen->activeSelf());

    // There is no DataManager until the game scene is up, hence the null test before IsLoaded. The
    // wait gives up after 300 frames.
    ASSERT_TRUE(
        loop.RunUntil([] { return DataManager::Ins() != nullptr && DataManager::Ins()->IsLoaded(); }, 300));
    EXPECT_NE(AppManager::Ins(), nullptr);
    EXPECT_NE(GameManager::Ins(), nullptr);
    ASSERT_NE(AppRemoteDatas::Ins(), nullptr);
    EXPECT_EQ(AppRemoteDatas::Ins()->TimeDelayShowFlyVehicle, 15);
    EXPECT_NE(DataManager::Ins()->Skins(), nullptr);
    EXPECT_NE(DataManager::Ins()->Worlds(), nullptr);

    // The loading manager survives the switch, so its routine ends with the screen hidden.
    loading = engine::Object::FindObjectOfType<LoadingManager>(true);
    // Looked up afresh after the switch; null here would mean the manager was destroyed with its
    // scene.
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->IsLoading());
    EXPECT_FALSE(loading->loadingScreen->activeSelf());
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty())
        << ::testing::PrintToString(log.Texts(engine::LogType::Error));
}

}  // namespace
