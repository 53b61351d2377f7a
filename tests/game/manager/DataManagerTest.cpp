// The data manager: catalogue loading (including missing and wrong-class files), the settings
// and standing land on an empty store, and the skin-changed pass-through.
#include "game/manager/DataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/RegisterGameDataTypes.h"
#include "kiln/datas/RegisterKilnDatasTypes.h"

namespace {

// Runs the data manager against small content folders made for these tests and checks what it
// reads, stores and passes on. LoadFrom points the resource root at one folder, creates the
// manager and steps the loop until loading is done; the tests then work on the returned manager.
// The preference store, the resource cache and the manager's events are global and outlive a test,
// so the fixture empties them around each one.
const std::string Fixtures = SKYHOP_SOURCE_DIR "/tests/game/manager/fixtures/";

// A shop item that is not a skin.
class PlainItem : public ShopData {};

class DataManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterAssetTypes();
        KilnExtension::RegisterKilnDatasTypes();
        RegisterGameDataTypes();
    }
    void SetUp() override { engine::PlayerPrefs::DeleteAll(); }
    void TearDown() override {
        // The scene goes first, so the manager is gone before the cache, the store and the events
        // it works with are cleared.
        loop.Reset();
        engine::Resources::ClearCache();
        engine::PlayerPrefs::DeleteAll();
        // The events are static and the tests subscribe lambdas that capture locals by reference.
        // A subscription left behind would write to dead variables when a later test raises the
        // event.
        DataManager::OnChangeFOV.Clear();
        DataManager::OnChangeSensitive.Clear();
        DataManager::OnChangeUsingSkin.Clear();
    }

    // A data manager in a fresh scene, run until it has loaded from `contentFolder`.
    DataManager* LoadFrom(const std::string& contentFolder) {
        // Has to come before the manager is created, because the manager loads its catalogues
        // relative to this root.
        engine::Resources::SetRoot(Fixtures + contentFolder);
        auto* manager = engine::GameObject::Create("Data Manager")->AddComponent<DataManager>();
        // Loading must not finish inside AddComponent; callers have to wait for IsLoaded. EXPECT
        // is used because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_FALSE(manager->IsLoaded());
        EXPECT_TRUE(loop.RunUntil([manager] { return manager->IsLoaded(); }, 10));
        return manager;
    }

    engine::Loop loop;
};

TEST_F(DataManagerTest, EmptyStoreGivesDefaultSettingsAndTheFirstLand) {
    DataManager* data = LoadFrom("catalogues");
    ASSERT_NE(data->Skins(), nullptr);
    ASSERT_NE(data->Worlds(), nullptr);
    EXPECT_EQ(DataManager::Ins(), data);

    EXPECT_FLOAT_EQ(data->FOVSetting(), 0.5f);
    EXPECT_FLOAT_EQ(data->SensitiveSetting(), 0.5f);
    EXPECT_EQ(data->StandingLandID(), "land_a1");
    EXPECT_EQ(data->StandingWorld(), data->Worlds()->Datas[0].get());
    EXPECT_EQ(data->GetStandingLandIndex(), 0);
    // A stored default would look like a choice made by the player, so the reads above must leave
    // the store untouched.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("standing_land_id")) << "reading the default must not write";
}

TEST_F(DataManagerTest, StandingLandFindsItsWorldAndStage) {
    DataManager* data = LoadFrom("catalogues");
    // The stage counts on across worlds: land_a1 and land_a2 are 0 and 1 in world 0, so land_b1 is
    // 2 and land_b2 is 3 in world 1. An ID that matches no land falls back to world 0, stage 0.
    const struct {
        const char* saved;
        int world;
        int stage;
    } cases[] = {{"land_b2", 1, 3}, {"land_b1", 1, 2}, {"land_a2", 0, 1}, {"land_removed", 0, 0}};
    for (const auto& c : cases) {
        data->SetStandingLandID(c.saved);
        // The saved ID is kept as given even when no land matches it; only the lookups fall back.
        EXPECT_EQ(engine::PlayerPrefs::GetString("standing_land_id"), c.saved);
        EXPECT_EQ(data->StandingWorld(), data->Worlds()->Datas[c.world].get()) << c.saved;
        EXPECT_EQ(data->GetStandingLandIndex(), c.stage) << c.saved;
    }
}

TEST_F(DataManagerTest, SettingsWriteAndRaiseEvenWhenUnchanged) {
    DataManager* data = LoadFrom("catalogues");
    std::vector<float> fov, sensitive;
    DataManager::OnChangeFOV.Subscribe([&](float v) { fov.push_back(v); });
    DataManager::OnChangeSensitive.Subscribe([&](float v) { sensitive.push_back(v); });

    data->SetFOVSetting(0.5f);  // the value it already reads
    data->SetSensitiveSetting(0.5f);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("fov_setting"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("sensitive_setting"));
    data->SetFOVSetting(0.8f);
    EXPECT_FLOAT_EQ(data->FOVSetting(), 0.8f);
    EXPECT_FLOAT_EQ(data->SensitiveSetting(), 0.5f);
    // The first entry equals the default already in effect, so setters raise without comparing.
    // The single entry in the other list shows that changing one setting does not raise the
    // other's event.
    EXPECT_EQ(fov, (std::vector<float>{0.5f, 0.8f}));
    EXPECT_EQ(sensitive, (std::vector<float>{0.5f}));
}

TEST_F(DataManagerTest, OnlyTheSkinCatalogueRaisesTheSkinChange) {
    DataManager* data = LoadFrom("catalogues");
    std::vector<SkinData*> raised;
    DataManager::OnChangeUsingSkin.Subscribe([&](SkinData* skin) { raised.push_back(skin); });

    // A catalogue made in code with an ID of its own. Using its item must be told apart from using
    // a skin by that ID.
    ListShopData boosters;
    boosters.ID = "boosters";
    PlainItem item;
    item.ID = "item";
    boosters.Use(&item);
    EXPECT_TRUE(raised.empty()) << "another shop catalogue must not change the skin";

    ShopData* skinB = data->Skins()->Datas[1].get();
    skinB->Use();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], skinB);

    // The catalogue ID alone decides whether the event is raised. The item is then no SkinData, so
    // subscribers receive null and have to cope with it.
    data->OnChangeUsing("skins", &item);  // the skin catalogue's ID with an item that is no skin
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1], nullptr);
}

TEST_F(DataManagerTest, ADestroyedManagerNoLongerPassesChangesOn) {
    DataManager* data = LoadFrom("catalogues");
    ShopData* skinB = data->Skins()->Datas[1].get();
    // Holds the catalogue after the manager is gone; skinB is a raw pointer into it and is used
    // again below.
    auto keep = engine::Resources::Load<ListShopData>("Datas/_List/Skins");
    int raised = 0;
    DataManager::OnChangeUsingSkin.Subscribe([&](SkinData*) { ++raised; });
    engine::Object::Destroy(data->gameObject());
    // Destruction takes effect during the step, so Ins() is checked only afterwards.
    loop.Step();
    ASSERT_EQ(DataManager::Ins(), nullptr);
    skinB->Use();
    EXPECT_EQ(raised, 0);
}

TEST_F(DataManagerTest, MissingAndWrongClassCataloguesAreReportedAndTheGameGoesOn) {
    engine::LogCapture log;
    DataManager* data = LoadFrom("broken");
    EXPECT_TRUE(data->IsLoaded());
    EXPECT_EQ(data->Skins(), nullptr);
    EXPECT_EQ(data->Worlds(), nullptr);
    EXPECT_EQ(log.Count("Datas/_List/Skins", engine::LogType::Error), 1)
        << ::testing::PrintToString(log.Texts(engine::LogType::Error));
    EXPECT_EQ(log.Count("Datas/_List/Worlds", engine::LogType::Error), 1)
        << ::testing::PrintToString(log.Texts(engine::LogType::Error));
    // One error for each catalogue and nothing more, so the failed loads set off no further
    // errors.
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 2u);

    // Without worlds there is no first land to serve as the default, so the ID is empty, the world
    // null and the index 0.
    EXPECT_EQ(data->StandingLandID(), "");
    EXPECT_EQ(data->StandingWorld(), nullptr);
    EXPECT_EQ(data->GetStandingLandIndex(), 0);
}

}  // namespace
