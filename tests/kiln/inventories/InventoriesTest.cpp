// Countable resources: bundles are paid only when every cost is covered, and a limited resource
// refills over real time from its saved period start, across a restart and whatever the player
// does to the device clock; its bar follows the count and the countdown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Text.h"
#include "kiln/animations/Timer.h"
#include "kiln/common/RegisterKilnCommonTypes.h"
#include "kiln/inventories/InventoryBar.h"
#include "kiln/inventories/LimitedInventory.h"
#include "kiln/inventories/LimitedInventoryBar.h"
#include "kiln/inventories/ListTemporaryInventory.h"
#include "kiln/inventories/RegisterKilnInventoriesTypes.h"
#include "tests/support/LoopbackServer.h"

namespace KilnExtension {
namespace {

// Exercises stored quantities, bundles of costs and timed refills against a clock that stands
// still until a test moves it. Quantities and period starts live in PlayerPrefs under keys ending
// in the record's ID, so a new object with the same ID continues from the saved state. A refill
// takes the time since the saved start, turns whole periods into units and moves the start on by
// those periods. The last test joins this to the bars, where the countdown runs on loop frames and
// the refill on the test clock, so both have to be advanced together.
constexpr std::int64_t Second = DateTime::TicksPerSecond;

class InventoriesTest : public ::testing::Test {
protected:
    InventoriesTest() {
        engine::RegisterUiTypes();
        RegisterKilnCommonTypes();
        RegisterKilnInventoriesTypes();
        // Records with the same ID share their saved values, so leftovers from an earlier test
        // would replace the defaults.
        engine::PlayerPrefs::DeleteAll();
        DateTime::SetTestNow(t0);
        // Keeps the listener's id for removal; each change is logged as the record's ID with "+"
        // or "-".
        changes = InventoryData::OnChangeQuantity +=
            [this](InventoryData* data, bool isAdd) { events.push_back(data->ID + (isAdd ? " +" : " -")); };
    }
    ~InventoriesTest() override {
        // The event is static and the listener captures this fixture, so it must not stay
        // registered after it.
        InventoryData::OnChangeQuantity -= changes;
        loop.Reset();
        DateTime::SetTestNow(std::nullopt);
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
    }

    // The default is what Quantity() returns until a value has been saved for this ID.
    template <class T = InventoryData>
    static std::shared_ptr<T> Resource(const std::string& id, int defaultQuantity) {
        auto data = std::make_shared<T>();
        data->ID = id;
        data->defaultQuantity = defaultQuantity;
        return data;
    }
    // The default equals the maximum, so the stock starts full; tests then spend from it or write
    // a lower count.
    static std::shared_ptr<LimitedInventory> Hearts(int max = 5, int refill = 600) {
        auto hearts = Resource<LimitedInventory>("hearts", max);
        hearts->MaxQuantity = max;
        hearts->TimeRefill = refill;
        return hearts;
    }
    // Offsets are absolute from t0 and do not add up: SetClock(300) followed by SetClock(-7200)
    // ends two hours before t0.
    static void SetClock(std::int64_t secondsFromT0) {
        DateTime::SetTestNow(t0.AddTicks(secondsFromT0 * Second));
    }
    // Gives the saved period start in whole seconds from t0, negative when it lies before t0.
    static std::int64_t StartOffset(const LimitedInventory& hearts) {
        return (hearts.TimeStartCountDownHeart().Ticks() - t0.Ticks()) / Second;
    }

    static inline const DateTime t0{2026, 3, 14, 9, 30, 0, DateTimeKind::Local};
    engine::Loop loop;
    std::vector<std::string> events;
    engine::ListenerId changes = 0;
};

TEST_F(InventoriesTest, QuantitiesAreSavedPerRecordAndAnnounced) {
    auto coins = Resource("coins", 10);
    EXPECT_EQ(coins->Quantity(), 10);
    // Reading the default does not save it; the key appears with the first change.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("INVENTORY_QUANTITIEScoins"));
    coins->AddQuantity(5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("INVENTORY_QUANTITIEScoins"), 15);
    EXPECT_FALSE(coins->TryConsume(16));
    EXPECT_EQ(coins->Quantity(), 15);
    EXPECT_TRUE(coins->TryConsume(15));
    EXPECT_TRUE(coins->TryConsume(0));
    coins->SetQuantity(INT_MAX);
    coins->AddQuantity(1);  // saturates instead of wrapping to a debt
    EXPECT_EQ(coins->Quantity(), INT_MAX);
    // The refused TryConsume(16) announces nothing, while consuming 0 still gives a "-" and the
    // addition at the limit still gives a "+".
    EXPECT_THAT(events, ::testing::ElementsAre("coins +", "coins -", "coins -", "coins +", "coins +"));
}

TEST_F(InventoriesTest, ABundleIsPaidOnlyWhenEveryCostIsCovered) {
    auto coins = Resource("coins", 100);
    auto gems = Resource("gems", 2);
    ListTemporaryInventory bundle;
    bundle.Temporaries = {{}, {}};
    bundle.Temporaries[0].Data = coins;
    bundle.Temporaries[0].Quantity = 60;
    bundle.Temporaries[1].Data = gems;
    bundle.Temporaries[1].Quantity = 3;

    EXPECT_FALSE(bundle.HasEnoughQuantities());
    // Names the short record itself: coins cover their 60, but 2 gems fall short of 3.
    EXPECT_EQ(bundle.GetNotEnoughInventory(), gems.get());
    // The caller's rule: pay only a covered bundle.
    if (bundle.HasEnoughQuantities()) bundle.SubtractQuantity();
    EXPECT_EQ(coins->Quantity(), 100);
    EXPECT_EQ(gems->Quantity(), 2);

    gems->AddQuantity(1);  // exactly the cost
    ASSERT_TRUE(bundle.HasEnoughQuantities());
    EXPECT_EQ(bundle.GetNotEnoughInventory(), nullptr);
    bundle.SubtractQuantity();
    EXPECT_EQ(coins->Quantity(), 40);
    EXPECT_EQ(gems->Quantity(), 0);

    // Paying a short bundle anyway skips the short entry and pays the others.
    coins->AddQuantity(60);
    // Coins go from 100 to 40, while the gems entry needs 3, finds 0 and is left alone.
    bundle.SubtractQuantity();
    EXPECT_EQ(coins->Quantity(), 40);
    EXPECT_EQ(gems->Quantity(), 0);
    // Adds every entry in full, including the one that was not paid, so gems rise from 0 to 3.
    bundle.AddQuantity();
    EXPECT_EQ(coins->Quantity(), 100);
    EXPECT_EQ(gems->Quantity(), 3);
    // A bundle without costs counts as covered.
    EXPECT_TRUE(ListTemporaryInventory{}.HasEnoughQuantities());
}

TEST_F(InventoriesTest, RefillCountsWholePeriodsAndCapsAtTheMaximum) {
    struct Case {
        int quantity;
        std::int64_t startAgo;  // [s]
        int expectedQuantity;
        std::int64_t startMovedBy;  // [s]
        int expectedSeconds;
    };
    // The stock holds 5 and a period lasts 600 s. In the first row 1500 s contain two whole
    // periods, so two units come back, the start moves by 1200 s and 300 s of the running period
    // remain.
    const Case cases[] = {
        {2, 1500, 4, 1200, 300},  // two whole periods, half of the next
        {4, 1500, 5, 1200, 300},  // capped
        {2, 599, 2, 0, 1},        // one second before the threshold
        {2, 600, 3, 600, 600},    // exactly one period
        {5, 5000, 5, 0, 0},       // full: nothing changes
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure message: 2 units and 1500 s read as
        // 201500.
        SCOPED_TRACE(c.quantity * 100000 + c.startAgo);
        // Each row reuses the ID "hearts", so the previous row's saved values have to go first.
        engine::PlayerPrefs::DeleteAll();
        auto hearts = Hearts();
        hearts->WriteQuantity(c.quantity);
        SetClock(0);
        hearts->SetTimeStartCountDownHeart(t0.AddTicks(-c.startAgo * Second));
        EXPECT_EQ(hearts->Refill(), c.expectedSeconds);
        EXPECT_EQ(hearts->Quantity(), c.expectedQuantity);
        // In the first row the start goes from -1500 to -300. It moves by whole periods and not to
        // the current time, so the part already waited is kept.
        EXPECT_EQ(StartOffset(*hearts), -c.startAgo + c.startMovedBy);
    }
}

TEST_F(InventoriesTest, AFreshStartBeginsThePeriodAtTheFirstRefill) {
    auto hearts = Hearts();
    hearts->WriteQuantity(1);
    // Writing a quantity below the maximum saves no period start; the first refill does.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(hearts->TIME_START_COUNT_DOWN_KEY()));
    EXPECT_EQ(hearts->Refill(), 600);
    EXPECT_EQ(engine::PlayerPrefs::GetString("TIME_START_COUNT_DOWN_KEYhearts"), "2026-03-14 09:30:00");
    engine::PlayerPrefs::SetString("TIME_START_COUNT_DOWN_KEYhearts", "not a date");
    EXPECT_EQ(hearts->Refill(), 600);  // damaged: starts again now
    EXPECT_EQ(hearts->Quantity(), 1);
}

TEST_F(InventoriesTest, SpendingFromAFullStockStartsThePeriodThen) {
    auto hearts = Hearts();
    hearts->SetTimeStartCountDownHeart(t0);
    // Counted from t0 this would be 432 whole periods, enough to return the heart spent next at
    // once.
    SetClock(3 * 86400);  // sat full for three days
    ASSERT_TRUE(hearts->TryConsume(1));
    EXPECT_EQ(hearts->Refill(), 600);
    EXPECT_EQ(hearts->Quantity(), 4) << "the spent heart must not come back at once";
    SetClock(3 * 86400 + 599);
    hearts->Refill();
    EXPECT_EQ(hearts->Quantity(), 4);
    // A second heart spent below the maximum keeps the running period.
    ASSERT_TRUE(hearts->TryConsume(1));
    // At 600 s after the first spending one heart returns and 3 become 4; had the second spending
    // restarted the period, the count would still be 3.
    SetClock(3 * 86400 + 600);
    EXPECT_EQ(hearts->Refill(), 600);
    EXPECT_EQ(hearts->Quantity(), 4);
}

TEST_F(InventoriesTest, RefillGoesOnAcrossARestart) {
    testsupport::TempFolder save("skyhop-inventories");
    ASSERT_TRUE(engine::PlayerPrefs::Open(save.path));
    {
        // The block ends the first object's life, so what the second one knows can only come from
        // the saved data.
        auto hearts = Hearts();
        ASSERT_TRUE(hearts->TryConsume(3));
        engine::PlayerPrefs::Save();
    }
    engine::PlayerPrefs::Close();
    SetClock(1300);  // the game was closed meanwhile
    ASSERT_TRUE(engine::PlayerPrefs::Open(save.path));
    auto hearts = Hearts();
    EXPECT_EQ(hearts->Quantity(), 2);
    // 1300 s hold two whole periods and 100 s of a third: 2 hearts become 4 and 500 s remain.
    EXPECT_EQ(hearts->Refill(), 500);
    EXPECT_EQ(hearts->Quantity(), 4);
    // Closes the store while its folder still exists; save goes out of scope right after.
    engine::PlayerPrefs::Close();
}

TEST_F(InventoriesTest, AClockMovedBackOrForwardGivesASaneCount) {
    auto hearts = Hearts();
    ASSERT_TRUE(hearts->TryConsume(3));  // 2 left, period from t0
    SetClock(300);
    EXPECT_EQ(hearts->Refill(), 300);

    // The saved start now lies in the future, so the elapsed time would be negative.
    SetClock(-7200);  // set back two hours
    EXPECT_EQ(hearts->Refill(), 600);
    EXPECT_EQ(hearts->Quantity(), 2) << "no unit is taken back or given";
    EXPECT_EQ(StartOffset(*hearts), -7200) << "the period starts again at the new now";
    SetClock(-7200 + 600);  // and runs on from there
    hearts->Refill();
    // 600 s after the restarted start are one whole period, so 2 hearts become 3.
    EXPECT_EQ(hearts->Quantity(), 3);

    SetClock(10LL * 365 * 86400);  // ten years ahead
    hearts->Refill();
    EXPECT_EQ(hearts->Quantity(), 5) << "never past the maximum";
    // A stock that is already full has no countdown, which is reported as 0.
    EXPECT_EQ(hearts->Refill(), 0);
}

TEST_F(InventoriesTest, AuthoredRecordsLoadWithTheirFields) {
    engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/tests/kiln/inventories/fixtures");
    auto hearts = engine::Resources::Load<LimitedInventory>("Hearts");
    auto coins = engine::Resources::Load<InventoryData>("Coins");
    ASSERT_NE(hearts, nullptr);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->Quantity(), 250);
    EXPECT_EQ(hearts->Quantity(), 3);
    hearts->SetTimeStartCountDownHeart(t0.AddTicks(-100 * Second));
    EXPECT_EQ(hearts->Refill(), 80);  // one 90 s unit back, 10 s into the next
    // The unit just returned filled the stock, yet that refill still reported 80 s; only a refill
    // that finds the stock full reports 0.
    EXPECT_TRUE(hearts->IsFull());
    engine::Resources::ClearCache();
}

TEST_F(InventoriesTest, BarsFollowTheCountAndTheCountdown) {
    auto coins = Resource("coins", 7);
    // At most 3 hearts with a 2 s period, so two short countdowns bring the single remaining heart
    // back to a full stock.
    auto hearts = Hearts(3, 2);
    ASSERT_TRUE(hearts->TryConsume(2));

    auto* root = engine::GameObject::Create("Bars");
    auto* coinBar = root->AddComponent<InventoryBar>();
    coinBar->data = coins;
    coinBar->quantityText = engine::GameObject::Create("Coins")->AddComponent<engine::Text>();

    auto* heartBar = root->AddComponent<LimitedInventoryBar>();
    heartBar->inventoryData = hearts;
    heartBar->quantityText = engine::GameObject::Create("Hearts")->AddComponent<engine::Text>();
    auto* plus = engine::GameObject::Create("Plus");
    heartBar->plusIcon = plus;
    heartBar->getButton = engine::GameObject::Create("Get")->AddComponent<engine::Button>();
    heartBar->HeartTimer = engine::GameObject::Create("Timer")->AddComponent<Animation::Timer>();
    heartBar->HeartTimer->countDownText = heartBar->HeartTimer->gameObject()->AddComponent<engine::Text>();
    // The first frame lets the components start and fill in their texts.
    loop.Step();

    EXPECT_EQ(coinBar->quantityText->text(), "7");
    EXPECT_EQ(heartBar->quantityText->text(), "1/3");
    EXPECT_TRUE(plus->activeSelf());
    EXPECT_TRUE(heartBar->getButton->interactable());
    EXPECT_EQ(heartBar->HeartTimer->CountDownText()->text(), "00:02");

    coins->AddQuantity(3);
    hearts->AddQuantity(0);  // someone else changed the hearts: the bar refreshes itself
    EXPECT_EQ(coinBar->quantityText->text(), "10");

    // Two seconds later (both clocks) the countdown ends, a heart is back and the next begins.
    SetClock(2);
    // 70 frames of 1/32 s are 2.1875 s, just past the 2 s countdown but well short of a second
    // one.
    for (int i = 0; i < 70; ++i) loop.Step(1.0f / 32.0f);
    EXPECT_EQ(heartBar->quantityText->text(), "2/3");
    EXPECT_TRUE(heartBar->HeartTimer->IsCounting());
    SetClock(4);
    // Together the two runs make 4.375 s of frames, enough for the second countdown to end as
    // well.
    for (int i = 0; i < 70; ++i) loop.Step(1.0f / 32.0f);
    EXPECT_EQ(heartBar->quantityText->text(), "3/3");
    EXPECT_FALSE(plus->activeSelf());
    // With the stock full there is nothing left to count down or to get, so timer, plus icon and
    // button are all switched off.
    EXPECT_FALSE(heartBar->HeartTimer->gameObject()->activeSelf());
    EXPECT_FALSE(heartBar->getButton->interactable());
}

}  // namespace
}  // namespace KilnExtension
