// The skin shop: a locked skin is offered for a rewarded video; a watched video owns it, puts it
// on the character at once, is on disk before the item changes and is still worn after a
// restart; a video that fails or is closed early changes nothing; an owned skin goes on without
// a video.
#include "game/ui/SkinShopGUI.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/manager/DataManager.h"
#include "tests/game/ui/RewardedScene.h"

namespace islandtest {
namespace {

using KilnExtension::GUI::GUIController;
using ::testing::ElementsAre;

class SkinShopTest : public RewardedScene {
protected:
    SkinShopGUI* OpenShop() {
        GUIController::Ins()->Open("SkinShopGUI");
        Wait(0.5f);  // the open animation
        auto* shop = GUIController::Ins()->GetGUI<SkinShopGUI>();
        EXPECT_TRUE(ScreenOpen("SkinShopGUI"));
        return shop;
    }
    SkinItem* Item(SkinShopGUI* shop, const std::string& id) const {
        for (const auto& item : shop->list->UsingItems())
            if (item && item->HoldingData && item->HoldingData->ID == id) return item.get();
        return nullptr;
    }
    static bool Shown(const engine::Ref<engine::GameObject>& part) { return part && part->activeSelf(); }
    static bool Shown(const engine::Ref<engine::Button>& button) {
        return button && button->gameObject()->activeSelf();
    }
    // "watch" / "use" / "in use", and "locked" or "unlocked", as the item shows them.
    static std::string State(const SkinItem* item) {
        std::string s;
        if (Shown(item->watchButton)) s += "watch ";
        if (Shown(item->useButton)) s += "use ";
        if (Shown(item->usingGroup)) s += "in use ";
        s += Shown(item->lockedGroup) ? "locked" : "";
        s += Shown(item->unlockedGroup) ? "unlocked" : "";
        return s;
    }
    ListShopData* Skins() const { return DataManager::Ins()->Skins(); }
};

TEST_F(SkinShopTest, AFreshInstallShowsTheFirstSkinInUseAndOffersEveryOtherForAVideo) {
    StartWithVideo();
    SkinShopGUI* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the shop pauses the game";
    ASSERT_EQ(shop->list->UsingItems().size(), Skins()->Datas.size());
    for (std::size_t i = 0; i < Skins()->Datas.size(); ++i) {
        const SkinItem* item = shop->list->UsingItems()[i].get();
        SCOPED_TRACE(item->HoldingData->ID);
        EXPECT_EQ(item->HoldingData.get(), Skins()->Datas[i].get()) << "catalogue order";
        EXPECT_EQ(State(item), i == 0 ? "in use unlocked" : "watch locked");
        EXPECT_EQ(item->avatarImage->sprite(), Skins()->Datas[i]->Avatar.shared());
        EXPECT_NE(item->avatarImage->sprite(), nullptr) << "every skin has its preview";
    }
    EXPECT_EQ(WornModel(), "Classic Model");
}

TEST_F(SkinShopTest, AWatchedVideoOwnsAndPutsOnTheSkinAtOnceAndItSurvivesARestart) {
    StartWithVideo();
    SkinShopGUI* shop = OpenShop();
    SkinItem* sprinter = Item(shop, "skin_sprinter");
    SkinItem* classic = Item(shop, "skin_classic");
    ASSERT_NE(sprinter, nullptr);
    sprinter->watchButton->Press();
    EXPECT_EQ(adCalls.back(), "rewarded get_skin_skin_sprinter");
    EXPECT_TRUE(network->IsShowing());
    // Frame by frame until the item reacts; the save folder is copied at that very moment.
    ASSERT_TRUE(loop.RunUntil([&] { return State(sprinter) != "watch locked"; }, 600));
    const std::string onDiskWhenTheItemChanged = SnapshotOfTheSave();
    Wait(1);
    EXPECT_EQ(State(sprinter), "in use unlocked");
    EXPECT_EQ(State(classic), "use unlocked") << "the skin worn before offers its use button";
    EXPECT_EQ(WornModel(), "Sprinter Model") << "on the character at once";
    EXPECT_EQ(Skins()->UsingID(), "skin_sprinter");
    EXPECT_THAT(analytics->Named("own"), ElementsAre("own(id=skin_sprinter)"));

    // What was on disk when the item first showed the new state already held the grant.
    engine::PlayerPrefs::Close();
    ASSERT_TRUE(engine::PlayerPrefs::Open(onDiskWhenTheItemChanged));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FEATURE_OWNED_skin_sprinter"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetString("using_item_skins"), "skin_sprinter");
    engine::PlayerPrefs::Close();
    ASSERT_TRUE(engine::PlayerPrefs::Open(save.path));

    Restart();
    EXPECT_EQ(WornModel(), "Sprinter Model") << "worn at the next start";
    SkinShopGUI* again = OpenShop();
    EXPECT_EQ(State(Item(again, "skin_sprinter")), "in use unlocked");
}

TEST_F(SkinShopTest, AVideoThatFailsOrIsClosedEarlyChangesNothing) {
    struct Case {
        const char* what;
        engine::AdShowScript script;
    };
    engine::AdShowScript closedEarly;
    closedEarly.CloseAtSeconds = 1.0;  // before the reward at 1.5 s
    engine::AdShowScript failed;
    failed.FailDisplay = true;
    for (const Case& c : {Case{"closed early", closedEarly}, Case{"display failed", failed}}) {
        SCOPED_TRACE(c.what);
        if (ads == nullptr) StartWithVideo();
        ASSERT_TRUE(loop.RunUntil([this] { return ads->IsRewardedReady(); }, 600));
        SkinShopGUI* shop = OpenShop();
        SkinItem* ninja = Item(shop, "skin_ninja");
        ASSERT_NE(ninja, nullptr);
        network->ScriptNextShow(engine::AdFormat::Rewarded, c.script);
        ninja->watchButton->Press();
        Wait(3);
        EXPECT_EQ(State(ninja), "watch locked");
        EXPECT_FALSE(Skins()->GetData("skin_ninja")->IsOwned());
        EXPECT_EQ(Skins()->UsingID(), "skin_classic");
        EXPECT_EQ(WornModel(), "Classic Model");
        EXPECT_TRUE(ScreenOpen("SkinShopGUI"));
    }
    // With nothing loaded the answer is false at once.
    network->settings().FillRate = 0;
    network->FailNextLoads(engine::AdFormat::Rewarded, 10);
    SkinShopGUI* shop = OpenShop();
    Item(shop, "skin_robot")->watchButton->Press();
    Wait(1);
    EXPECT_FALSE(Skins()->GetData("skin_robot")->IsOwned());
    EXPECT_TRUE(analytics->Named("own").empty());
}

TEST_F(SkinShopTest, AVideoAnsweredTwicePaysOnce) {
    StartWithVideo();
    SkinShopGUI* shop = OpenShop();
    SkinItem* pirate = Item(shop, "skin_pirate");
    pirate->watchButton->Press();
    Wait(3);  // reward at 1.5 s, then the close at 2 s: one answer
    EXPECT_THAT(analytics->Named("own"), ElementsAre("own(id=skin_pirate)"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NumRewardShowed"), 1);
    EXPECT_FALSE(Shown(pirate->watchButton)) << "an owned skin is not offered again";
}

TEST_F(SkinShopTest, AnOwnedSkinGoesOnWithoutAVideo) {
    engine::PlayerPrefs::SetInt("FEATURE_UNLOCKED_skin_robot", 1);
    engine::PlayerPrefs::SetInt("FEATURE_OWNED_skin_robot", 1);
    StartWithVideo();
    SkinShopGUI* shop = OpenShop();
    SkinItem* robot = Item(shop, "skin_robot");
    EXPECT_EQ(State(robot), "use unlocked");
    adCalls.clear();
    robot->useButton->Press();
    EXPECT_TRUE(adCalls.empty());
    EXPECT_EQ(State(robot), "in use unlocked");
    EXPECT_EQ(State(Item(shop, "skin_classic")), "use unlocked");
    EXPECT_EQ(WornModel(), "Robot Model");
    EXPECT_EQ(Skins()->UsingID(), "skin_robot");
    // A skin not owned cannot be put on by its use button.
    Item(shop, "skin_astronaut")->OnClickUse();
    EXPECT_EQ(Skins()->UsingID(), "skin_robot");
}

}  // namespace
}  // namespace islandtest
