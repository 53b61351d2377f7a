// Unlockable records: saved flags with their defaults, the Own cascade and the order of its
// events, and catalogues loaded from content.
#include "kiln/datas/LockedFeatureData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/ui/RegisterUiTypes.h"
#include "kiln/datas/ListBaseData.h"
#include "kiln/datas/RegisterKilnDatasTypes.h"
#include "tests/kiln/datas/PrefsFixture.h"

namespace KilnExtension {

// A catalogue class for the fixtures (the game's catalogues are made the same way).
class TestLandList : public ListBaseData<LockedFeatureData> {};

namespace {

using engine::PlayerPrefs;
using Link = engine::AssetRef<LockedFeatureData>;

// Logs every event as "unlock:<ID>" / "own:<ID>", and each overriding Own as "equip:<ID>".
class LockedFeatureDataTest : public PrefsFixture {
protected:
    // The override calls the base first, so its "equip" entry follows the base's "own" event in
    // the log. Set log before calling Own, because the pointer is used without a null check.
    // Starting lastPlacement at "unset" lets a test tell an empty placement from an Own that never
    // ran.
    struct EquipOnOwn : LockedFeatureData {
        std::vector<std::string>* log = nullptr;
        std::string lastPlacement = "unset";
        void Own(const std::string& placement) override {
            LockedFeatureData::Own(placement);
            lastPlacement = placement;
            log->push_back("equip:" + ID);
        }
    };

    void SetUp() override {
        PrefsFixture::SetUp();
        // The events belong to the class, not to a record, so these handlers hear every record and
        // outlive the test unless TearDown removes them. A handler left behind would write through
        // a destroyed fixture.
        unlockedId = LockedFeatureData::OnUnlocked.Subscribe(
            [this](const std::string& id) { log.push_back("unlock:" + id); });
        ownedId = LockedFeatureData::OnOwned.Subscribe(
            [this](const std::string& id) { log.push_back("own:" + id); });
    }
    void TearDown() override {
        LockedFeatureData::OnUnlocked.Unsubscribe(unlockedId);
        LockedFeatureData::OnOwned.Unsubscribe(ownedId);
        PrefsFixture::TearDown();
    }
    template <class T = LockedFeatureData>
    std::shared_ptr<T> Record(const std::string& id) {
        auto record = engine::ScriptableObject::CreateInstance<T>();
        // The store keys are built from the ID, so two records with equal IDs share their saved
        // flags. Give records in one test different IDs to keep their flags apart.
        record->ID = id;
        return record;
    }

    std::vector<std::string> log;
    engine::ListenerId unlockedId = 0, ownedId = 0;
};

TEST_F(LockedFeatureDataTest, FlagsReadTheStoreWithTheRecordDefaults) {
    auto land = Record("land_7");
    land->DefaultUnlocked = true;
    EXPECT_EQ(land->UNLOCK_KEY(), "FEATURE_UNLOCKED_land_7");
    EXPECT_EQ(land->OWNED_KEY(), "FEATURE_OWNED_land_7");
    EXPECT_TRUE(land->IsUnlocked());
    EXPECT_FALSE(land->IsOwned());
    // IsUnlocked answered true from DefaultUnlocked without saving it, so the key is still absent.
    EXPECT_FALSE(PlayerPrefs::HasKey(land->UNLOCK_KEY()));

    // The setters write one flag and nothing else.
    land->SetIsOwned(true);
    EXPECT_TRUE(land->IsOwned());
    // A saved false wins over DefaultUnlocked = true. The default counts only while the key is
    // absent.
    land->SetIsUnlocked(false);
    EXPECT_FALSE(land->IsUnlocked());
    EXPECT_TRUE(land->IsOwned());
    // Subscribers hear nothing from the setters; the events come from Unlock and Own.
    EXPECT_TRUE(log.empty());
}

TEST_F(LockedFeatureDataTest, LockReturnsToTheDefaultUnlockState) {
    for (bool defaultUnlocked : {false, true}) {
        // Both rounds use the same store, so each needs its own ID to start without saved flags.
        auto land = Record(defaultUnlocked ? "open" : "closed");
        land->DefaultUnlocked = defaultUnlocked;
        // Own also unlocks, which gives Lock something to undo. "closed" goes false, true, false,
        // while "open" must end as true, so Lock cannot simply save false.
        land->Own("");
        land->Lock();
        EXPECT_EQ(land->IsUnlocked(), defaultUnlocked);
        EXPECT_TRUE(land->IsOwned()) << "Lock leaves the owned flag";
    }
    log.clear();
    Record("quiet")->Lock();
    EXPECT_TRUE(log.empty());
}

TEST_F(LockedFeatureDataTest, UnlockRaisesEveryTimeOwnOnlyWhenLocked) {
    auto land = Record("land");
    land->Unlock();
    land->Unlock();
    // The second Unlock changes nothing in the store but still raises its event, so subscribers
    // must cope with repeats.
    EXPECT_EQ(log, (std::vector<std::string>{"unlock:land", "unlock:land"}));

    log.clear();
    land->Own("win");
    // The record is already unlocked here, so Own skips the unlock step and its event.
    EXPECT_EQ(log, (std::vector<std::string>{"own:land"}));
    EXPECT_TRUE(land->IsOwned());
}

TEST_F(LockedFeatureDataTest, OwnCascadesLinksBeforeMarkingItself) {
    // A owns B and unlocks C; B unlocks D; E (already unlocked) is owned through A too.
    auto a = Record("A");
    auto b = Record<EquipOnOwn>("B");
    auto c = Record("C");
    auto d = Record("D");
    auto e = Record("E");
    b->log = &log;
    e->DefaultUnlocked = true;
    a->FeaturesToUnlock = {Link(c)};
    a->FeaturesToOwn = {Link(b), Link(e)};
    b->FeaturesToUnlock = {Link(d)};
    std::vector<std::string> ownedWhenBRaised;
    // The probe runs in the middle of the cascade, which is the only time A's unfinished state can
    // be seen. It captures locals by reference, so it is unsubscribed before they go out of scope.
    const auto probe = LockedFeatureData::OnOwned.Subscribe([&](const std::string& id) {
        if (id == "B") ownedWhenBRaised.push_back(a->IsOwned() ? "A owned" : "A not owned");
    });

    a->Own("win");
    LockedFeatureData::OnOwned.Unsubscribe(probe);

    // A unlocks itself, then its FeaturesToUnlock (C), then owns its FeaturesToOwn in list order.
    // B runs the same steps inside that, so D is unlocked before "own:B", and the override adds
    // "equip:B" before E's turn. E was unlocked by default and raises only "own:E". A comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"unlock:A", "unlock:C", "unlock:B", "unlock:D", "own:B",
                                             "equip:B", "own:E", "own:A"}));
    EXPECT_EQ(ownedWhenBRaised, (std::vector<std::string>{"A not owned"}));
    EXPECT_EQ(b->lastPlacement, "") << "linked records are owned with the empty placement";
    // D is reached only through B, so this also checks the second level of the cascade. B has a
    // different pointer type and cannot join this braced list.
    for (const auto& r : {a, c, d, e}) EXPECT_TRUE(r->IsUnlocked()) << r->ID;
    EXPECT_TRUE(b->IsOwned());
    EXPECT_FALSE(c->IsOwned()) << "FeaturesToUnlock only unlocks";
}

TEST_F(LockedFeatureDataTest, CycleInOwnLinksIsCutWithAnError) {
    auto a = Record("A");
    auto b = Record("B");
    a->FeaturesToOwn = {Link(b)};
    b->FeaturesToOwn = {Link(a)};
    engine::LogCapture capture;
    a->Own("");
    // A owns B, and B's link to A is reported and skipped while A is still being owned. B then
    // finishes normally, so each record raises its events once.
    EXPECT_EQ(capture.Count("\"B\" links back to \"A\"", engine::LogType::Error), 1);
    EXPECT_TRUE(a->IsOwned());
    EXPECT_TRUE(b->IsOwned());
    EXPECT_EQ(log, (std::vector<std::string>{"unlock:A", "unlock:B", "own:B", "own:A"}));
    b->FeaturesToOwn.clear();  // the two records hold each other
}

TEST_F(LockedFeatureDataTest, CatalogueFromContentKeepsOrderAndFindsFirstMatch) {
    engine::RegisterUiTypes();  // Sprite, for the avatars
    RegisterKilnDatasTypes();
    engine::TypeRegistry::Register<TestLandList>("TestLandList");
    engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/tests/kiln/datas/fixtures");
    auto lands = engine::Resources::Load<TestLandList>("Records/Lands");
    // ASSERT ends the test here, since the lines below dereference the result.
    ASSERT_NE(lands, nullptr);
    EXPECT_EQ(lands->ID, "lands");
    ASSERT_EQ(lands->Datas.size(), 4u);

    LockedFeatureData* first = lands->GetData("land_1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name, "First land");
    EXPECT_EQ(first->Description, "Where it starts");
    ASSERT_NE(first->Avatar.get(), nullptr);
    EXPECT_EQ(first->Avatar.get()->texture(), "Textures/land1.png");
    EXPECT_EQ(first->SortPriority, 3);
    EXPECT_TRUE(first->IsUnlocked());
    EXPECT_TRUE(first->IsOwned());
    // The four entries include land_2 twice. GetData returns the earlier one, so the order of the
    // content decides which duplicate is found.
    EXPECT_EQ(lands->GetData("land_2")->Name, "Second land") << "the first of two equal IDs";
    EXPECT_EQ(lands->GetData("land_9"), nullptr);
    EXPECT_FALSE(lands->Has("land_9"));
    EXPECT_TRUE(lands->Has("land_3"));
    EXPECT_TRUE(first->HasSameID("land_1"));
    EXPECT_FALSE(first->HasSameID(lands->GetData("land_3")));
    EXPECT_FALSE(first->HasSameID(nullptr));

    // The links are authored by path: owning land 2 unlocks land 3; owning land 3 owns land 1.
    LockedFeatureData* second = lands->GetData("land_2");
    second->Own("");
    EXPECT_EQ(log, (std::vector<std::string>{"unlock:land_2", "unlock:land_3", "own:land_2"}));
    log.clear();
    lands->GetData("land_3")->Own("");
    // land_3 was unlocked by the step above, so it raises no unlock event. land_1 was already
    // unlocked and owned, yet owning it again still raises "own:land_1".
    EXPECT_EQ(log, (std::vector<std::string>{"own:land_1", "own:land_3"}));
    // The resource cache is shared by the whole process, so it is emptied to keep these records
    // out of later tests.
    engine::Resources::ClearCache();
}

}  // namespace
}  // namespace KilnExtension
