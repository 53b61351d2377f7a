// The shipped catalogues in content/: they load, and they hold what the game expects of
// authored data (unique IDs, a first skin that is on by default, lands in every world).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/data/DoubleJumpBooster.h"
#include "game/data/ListShopData.h"
#include "game/data/ListWorldData.h"
#include "game/data/SkinData.h"
#include "game/data/VehicleBooster.h"

namespace {

// Loads the skin, world and booster records from the real content folder and checks relations
// between them that a single record can't show, such as IDs that differ across catalogues. Types
// are registered once for the suite, before the first load. Each test then sets the content root
// and empties the store, so unlock and ownership answers reflect the authored defaults, and drops
// the resource cache when it ends.
class ContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Records reference templates (skin models, vehicles), which may name any class.
        RegisterAllGameTypes();
    }
    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        // The compiler joins the two literals, so the macro must expand to a string literal and
        // not to a variable.
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
    }
    void TearDown() override { engine::Resources::ClearCache(); }
};

TEST_F(ContentTest, EveryRecordFileIsSound) {
    const engine::Result<int> files = engine::Resources::ValidateAll("Datas");
    ASSERT_TRUE(files) << files.error() << ::testing::PrintToString(files.warnings());
    // Checking no files at all would also raise no error, so the count has to be above zero.
    EXPECT_GT(*files, 0);
}

TEST_F(ContentTest, SkinCatalogueStartsWithTheSkinInUse) {
    auto skins = engine::Resources::Load<ListShopData>("Datas/_List/Skins");
    ASSERT_NE(skins, nullptr);
    ASSERT_GE(skins->Datas.size(), 6u);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < skins->Datas.size(); ++i) {
        // The list holds ShopData, so the cast gives null for an empty reference as well as for an
        // item of another type.
        auto* skin = dynamic_cast<SkinData*>(skins->Datas[i].get());
        ASSERT_NE(skin, nullptr) << skins->Datas[i].path();
        EXPECT_TRUE(ids.insert(skin->ID).second) << "duplicate ID " << skin->ID;
        // Compared by address: Manager must lead to this very catalogue object, not to an equal
        // copy.
        EXPECT_EQ(skin->Manager.get(), skins) << skin->ID << ": Manager must be its own catalogue";
        // A total of 0 would count as complete progress from the start, making the skin unlockable
        // at once.
        EXPECT_GT(skin->TotalUnlockProgress, 0) << skin->ID;
        EXPECT_EQ(skin->IsUnlocked(), i == 0) << skin->ID;
        EXPECT_EQ(skin->IsOwned(), i == 0) << skin->ID;
    }
    EXPECT_EQ(skins->Using(), skins->Datas[0].get());
}

TEST_F(ContentTest, WorldCatalogueHasTwoWorldsOfUniqueLands) {
    auto worlds = engine::Resources::Load<ListWorldData>("Datas/_List/Worlds");
    auto skins = engine::Resources::Load<ListShopData>("Datas/_List/Skins");
    ASSERT_NE(worlds, nullptr);
    ASSERT_NE(skins, nullptr);
    // An assertion and not an expectation, because the index check at the end reads Datas[1].
    ASSERT_EQ(worlds->Datas.size(), 2u);

    std::set<std::string> ids, templates;
    // Starting the set with the skins' IDs makes one check cover both catalogues: a land fails if
    // it repeats a skin's ID or that of a land in either world.
    for (const auto& skin : skins->Datas) ids.insert(skin->ID);
    for (const auto& worldRef : worlds->Datas) {
        WorldDatas* world = worldRef.get();
        ASSERT_NE(world, nullptr);
        EXPECT_FALSE(world->Name.empty()) << "the surface template is named after the world";
        EXPECT_GE(world->Datas.size(), 4u) << world->ID;
        for (const auto& landRef : world->Datas) {
            IslandData* land = landRef.get();
            ASSERT_NE(land, nullptr) << landRef.path();
            EXPECT_TRUE(ids.insert(land->ID).second) << "ID shared with another land or a skin: " << land->ID;
            EXPECT_TRUE(templates.insert(land->TemplatePath()).second) << land->TemplatePath();
            EXPECT_FALSE(land->BgMusic.empty()) << land->ID;
        }
    }
    // The second world's first land comes right after all lands of the first. If the first world
    // holds 4 lands, at 0 to 3, the index must be 4.
    EXPECT_EQ(worlds->GetIndex(worlds->Datas[1]->Datas[0]->ID),
              static_cast<int>(worlds->Datas[0]->Datas.size()));
    EXPECT_EQ(worlds->FirstLand()->TemplatePath(), "Islands/Land 1");
}

TEST_F(ContentTest, BoostersReferToTheJetpack) {
    auto doubleJump = engine::Resources::Load<DoubleJumpBooster>("Datas/Boosters/Double Jump");
    auto jetpack = engine::Resources::Load<VehicleBooster>("Datas/Boosters/Jetpack");
    ASSERT_NE(doubleJump, nullptr);
    ASSERT_NE(jetpack, nullptr);
    EXPECT_GT(doubleJump->TimeUse, 0);
    EXPECT_GT(jetpack->TimeUse, 0);
    // The reference must resolve before its type and flight flag are read below.
    ASSERT_NE(jetpack->vehicle.get(), nullptr);
    EXPECT_EQ(jetpack->vehicle->Type, VehicleType::Jetpack);
    EXPECT_TRUE(jetpack->vehicle->Fly);
}

}  // namespace
