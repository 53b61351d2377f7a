// The lookups over the world and shop catalogues that the rest of the game relies on: stages
// across worlds, fallbacks, the item in use and unlock progress.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/BoosterEffects.h"
#include "game/data/DoubleJumpBooster.h"
#include "game/data/ListShopData.h"
#include "game/data/ListWorldData.h"
#include "game/data/ShopDataExtension.h"
#include "game/data/SkinData.h"
#include "game/data/VehicleBooster.h"

namespace {

// Builds small world and shop catalogues in memory and checks what their lookups return, without
// reading the content folder. The helpers give fresh records to a test, but unlocks, ownership,
// progress and the item in use go through the static PlayerPrefs store, so two catalogues with the
// same IDs see the same saved state. The fixture therefore empties the store before and after a
// test and clears the two static events the tests subscribe to. The booster test replaces static
// hooks with recorders instead, and has to reset those itself.
std::shared_ptr<IslandData> MakeLand(const std::string& id) {
    auto land = std::make_shared<IslandData>();
    land->ID = id;
    return land;
}

// Two worlds of three lands each: a1 a2 a3 | b1 b2 b3.
std::shared_ptr<ListWorldData> MakeTwoWorlds() {
    auto list = std::make_shared<ListWorldData>();
    list->ID = "worlds";
    for (const char* prefix : {"a", "b"}) {
        auto world = std::make_shared<WorldDatas>();
        world->ID = std::string("world_") + prefix;
        // The ID joins the world's prefix and a number from 1: prefix "b" with i = 2 gives "b2",
        // which is stage 3 + 1 = 4 when both worlds are counted from zero.
        for (int i = 1; i <= 3; ++i) world->Datas.emplace_back(MakeLand(prefix + std::to_string(i)));
        list->Datas.emplace_back(world);
    }
    return list;
}

// The caller must hold the returned list for as long as it uses raw item pointers taken from
// Datas. A count of 3 gives skin_0 to skin_2.
std::shared_ptr<ListShopData> MakeSkins(int count) {
    auto list = std::make_shared<ListShopData>();
    list->ID = "skins";
    for (int i = 0; i < count; ++i) {
        auto skin = std::make_shared<SkinData>();
        skin->ID = "skin_" + std::to_string(i);
        // Only the first item starts unlocked and owned. This comes from the record and not from
        // the store, so it still holds after DeleteAll.
        skin->DefaultUnlocked = skin->DefaultOwned = i == 0;
        skin->Manager = CatalogueRef<ListShopData>(list);  // weak: no cycle with the list
        list->Datas.emplace_back(std::shared_ptr<ShopData>(skin));
    }
    return list;
}

// The store lives in memory here (never opened); each test starts from an empty one.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PlayerPrefs::DeleteAll(); }
    void TearDown() override {
        engine::PlayerPrefs::DeleteAll();
        // The handlers capture locals of a test by reference. Left subscribed, they would write
        // into destroyed vectors when a later test raises the event.
        ListShopData::OnChangeUsing.Clear();
        LockedFeatureData::OnOwned.Clear();
    }

    // Walks the lands and not the IDs, so the order of ids has no effect and an ID that no land
    // holds is skipped without a failure.
    void Unlock(const ListWorldData& list, const std::vector<std::string>& ids) {
        for (IslandData* land : list.IEAllLands())
            for (const std::string& id : ids)
                if (land->ID == id) land->Unlock();
    }
};

TEST_F(CatalogueTest, StagesCountLandsOfAllWorldsInOrder) {
    auto worlds = MakeTwoWorlds();
    const struct {
        const char* id;
        int stage;
    } cases[] = {{"a1", 0}, {"a3", 2}, {"b1", 3}, {"b3", 5}, {"nowhere", 0}, {"", 0}};
    // A stage is the land's position plus the sizes of the worlds before it: b3 is 3 + 2 = 5. An
    // unknown or empty ID gives 0, the same as a1, so the result alone can't tell a miss from the
    // first land.
    for (const auto& c : cases) EXPECT_EQ(worlds->GetIndex(c.id), c.stage) << c.id;

    EXPECT_EQ(worlds->GetLandIndex(worlds->Datas[1]->Datas[1].get()), 4);
    EXPECT_EQ(worlds->GetLandIndex(nullptr), 0);
    EXPECT_EQ(worlds->FirstLand()->ID, "a1");
    EXPECT_EQ(worlds->LastLand()->ID, "b3");

    std::vector<std::string> order;
    for (IslandData* land : worlds->GetAllLands()) order.push_back(land->ID);
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2", "b3"}));
}

TEST_F(CatalogueTest, LastUnlockedStageSearchesWorldsFromTheLast) {
    const struct {
        std::vector<std::string> unlocked;
        const char* expected;
    } cases[] = {
        {{}, "a1"},                        // nothing unlocked: the first land
        {{"a1", "a2", "a3"}, "a3"},        //
        {{"a1", "a2", "a3", "b1"}, "b1"},  // the second world wins
        {{"b1"}, "b1"},                    // even with the first world's lands locked
        {{"a2"}, "a2"},                    //
        {{"a1", "b3", "a3"}, "b3"},        //
    };
    for (const auto& c : cases) {
        // The rows reuse the same land IDs, so unlocks must not carry over. With b1 still unlocked
        // from the fourth row, the fifth would give b1 and not a2.
        engine::PlayerPrefs::DeleteAll();
        auto worlds = MakeTwoWorlds();
        Unlock(*worlds, c.unlocked);
        // Stops the test here if there is no land, because the next line dereferences the result.
        ASSERT_NE(worlds->GetLastUnlockedStage(), nullptr);
        EXPECT_EQ(worlds->GetLastUnlockedStage()->ID, c.expected) << ::testing::PrintToString(c.unlocked);
        EXPECT_EQ(worlds->GetLastUnlockedStageIndex(), worlds->GetIndex(c.expected));
    }

    engine::PlayerPrefs::DeleteAll();
    auto worlds = MakeTwoWorlds();
    // The fallback to the first land belongs to the list. A single world answers null, and the
    // list needs that to move on to the world before it.
    EXPECT_EQ(worlds->Datas[1]->GetLastUnlockedStage(), nullptr) << "a world with nothing unlocked has none";
}

TEST_F(CatalogueTest, FindWorldFallsBackToTheFirstWorld) {
    auto worlds = MakeTwoWorlds();
    WorldDatas* first = worlds->Datas[0].get();
    WorldDatas* second = worlds->Datas[1].get();
    EXPECT_EQ(worlds->FindWorld("b2"), second);
    EXPECT_EQ(worlds->FindWorld("a3"), first);
    EXPECT_EQ(worlds->FindWorld("removed_by_an_update"), first);
    EXPECT_EQ(worlds->FindWorld(second->Datas[0].get()), second);
    // The cast selects the overload that takes a land and not an ID.
    EXPECT_EQ(worlds->FindWorld(static_cast<const IslandData*>(nullptr)), first);

    // Without worlds there is nothing to fall back on, so the pointer lookups give null. The index
    // is still 0, so 0 is no proof that a land exists.
    ListWorldData empty;
    EXPECT_EQ(empty.FindWorld("a1"), nullptr);
    EXPECT_EQ(empty.FirstLand(), nullptr);
    EXPECT_EQ(empty.GetLastUnlockedStage(), nullptr);
    EXPECT_EQ(empty.GetIndex("a1"), 0);
}

TEST_F(CatalogueTest, ItemInUseFallsBackToTheFirstItemWithoutWriting) {
    auto skins = MakeSkins(3);
    ShopData* first = skins->Datas[0].get();
    ShopData* third = skins->Datas[2].get();

    EXPECT_EQ(skins->Using(), first);
    EXPECT_EQ(skins->UsingID(), "skin_0");
    EXPECT_TRUE(first->IsUsing());
    // The key is "using_item_" followed by the list's ID, here "skins".
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("using_item_skins")) << "a read must not write";

    // With a saved ID that no item holds, the two questions differ: Using() falls back to skin_0,
    // while skin_0's IsUsing() is false because "skin_0" is not "skin_removed". The stale text
    // stays in the store.
    engine::PlayerPrefs::SetString("using_item_skins", "skin_removed");
    EXPECT_EQ(skins->Using(), first);
    EXPECT_FALSE(first->IsUsing()) << "IsUsing compares with the saved text";
    EXPECT_EQ(engine::PlayerPrefs::GetString("using_item_skins"), "skin_removed");

    std::vector<std::pair<std::string, ShopData*>> raised;
    ListShopData::OnChangeUsing.Subscribe([&](const std::string& id, ShopData* item) {
        raised.push_back({id, item});
    });
    // Called on the item, yet both the key and the event carry the list's ID; the item can reach
    // its list through Manager. The event is raised once, with the list's ID first and the chosen
    // item second.
    third->Use();
    EXPECT_EQ(skins->Using(), third);
    EXPECT_EQ(engine::PlayerPrefs::GetString("using_item_skins"), "skin_2");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, "skins");
    EXPECT_EQ(raised[0].second, third);
}

TEST_F(CatalogueTest, OwningASkinPutsItOnAfterOnOwned) {
    auto skins = MakeSkins(3);
    ShopData* second = skins->Datas[1].get();
    std::vector<std::string> events;
    LockedFeatureData::OnOwned.Subscribe([&](const std::string& id) { events.push_back("owned " + id); });
    ListShopData::OnChangeUsing.Subscribe(
        [&](const std::string&, ShopData* item) { events.push_back("using " + item->ID); });

    // One call on a locked item unlocks it, marks it owned and makes it the item in use. Listeners
    // of OnOwned are told before those of OnChangeUsing.
    second->Own("win");
    EXPECT_EQ(events, (std::vector<std::string>{"owned skin_1", "using skin_1"}));
    EXPECT_TRUE(second->IsUnlocked());
    EXPECT_TRUE(second->IsOwned());
    EXPECT_EQ(skins->Using(), second);
}

TEST_F(CatalogueTest, UnlockProgressIsNotClamped) {
    // The percentage is stored divided by total, so 7 of 5 gives 1.4. A total of 0 counts as
    // complete, giving 1.0 with nothing stored.
    const struct {
        int total, stored;
        float percent;
        bool canUnlock;
    } cases[] = {{5, 7, 1.4f, true},
                 {5, 5, 1.0f, true},
                 {4, 1, 0.25f, false},
                 {3, 0, 0.0f, false},
                 {0, 0, 1.0f, true}};
    for (const auto& c : cases) {
        SkinData skin;
        skin.ID = "skin_progress";
        skin.TotalUnlockProgress = c.total;
        skin.SetUnlockProgress(c.stored);
        EXPECT_FLOAT_EQ(skin.UnlockPercent(), c.percent) << c.stored << "/" << c.total;
        EXPECT_EQ(skin.CanUnlock(), c.canUnlock) << c.stored << "/" << c.total;
    }
    // The key ends in the skin's ID, which the rows share, so each row overwrites the one before
    // and the last leaves 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("get_skin_progress_skin_progress"), 0);
}

TEST_F(CatalogueTest, LockedAndOwnableItemsFollowTheirFlags) {
    auto skins = MakeSkins(4);
    EXPECT_EQ(skins->LockedSkin(), skins->Datas[1].get());
    // After these three lines skin_0 is owned by default, skin_1 is unlocked but not owned, skin_2
    // is both and skin_3 is locked. The lookups below each pick a different part of that.
    skins->Datas[1]->Unlock();
    skins->Datas[2]->Unlock();
    skins->Datas[2]->SetIsOwned(true);
    EXPECT_EQ(skins->LockedSkin(), skins->Datas[3].get());
    EXPECT_EQ(skins->GetCanOwnSkins(), (std::vector<ShopData*>{skins->Datas[1].get()}));
    // This one goes by ownership and not by the lock: skin_1 is listed although it is unlocked,
    // and skin_2 is left out because it is owned.
    EXPECT_EQ(ShopDataExtension::LockedDatas(skins->Datas),
              (std::vector<ShopData*>{skins->Datas[1].get(), skins->Datas[3].get()}));

    skins->Datas[3]->Unlock();
    EXPECT_EQ(skins->LockedSkin(), nullptr);
}

TEST_F(CatalogueTest, BoostersActThroughTheInstalledEffects) {
    // The player's type belongs to the player module; the effects only pass the pointer on.
    int playerStandIn = 0;
    // The pointer serves only as an identity to compare. No PlayerController lives at that
    // address, so a hook in this test must not read through it.
    auto* player = reinterpret_cast<PlayerController*>(&playerStandIn);
    auto vehicle = std::make_shared<VehicleData>();
    VehicleBooster jetpack;
    jetpack.vehicle = engine::AssetRef<VehicleData>(vehicle);
    DoubleJumpBooster doubleJump;

    {
        // No hook is installed yet, so each of the two boosts logs one error and does nothing
        // else. This block has to run before the hooks are set.
        engine::LogCapture log;
        doubleJump.Boost(player);
        jetpack.Boost(player);
        EXPECT_EQ(log.Count("no player module", engine::LogType::Error), 2);
    }

    std::vector<std::string> calls;
    BoosterEffects::SetDoubleJump = [&](PlayerController& p, bool on) {
        EXPECT_EQ(&p, player);
        calls.push_back(on ? "double jump on" : "double jump off");
    };
    BoosterEffects::SetVehicle = [&](PlayerController&, VehicleData* v) {
        EXPECT_EQ(v, vehicle.get());
        calls.push_back("vehicle on");
    };
    BoosterEffects::RemoveVehicle = [&](PlayerController&) { calls.push_back("vehicle off"); };
    doubleJump.Boost(player);
    jetpack.Boost(player);
    jetpack.RemoveBoost(player);
    doubleJump.RemoveBoost(player);
    // A null player reaches no hook, which is why five calls leave only four entries.
    doubleJump.Boost(nullptr);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"double jump on", "vehicle on", "vehicle off", "double jump off"}));
    // The hooks are static and capture locals of this test, and TearDown doesn't reset them. An
    // early return above these lines would leave them pointing at destroyed objects.
    BoosterEffects::SetDoubleJump = nullptr;
    BoosterEffects::SetVehicle = nullptr;
    BoosterEffects::RemoveVehicle = nullptr;
}

}  // namespace
