// The bot population between its bounds and its announcements, the draw of start configurations,
// clearing without announcements, and the ranking's order with its ties and its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BotTestWorld.h"
#include "engine/assets/Template.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "kiln/pool/PoolObjects.h"
#include "npbot/bot/NameDatas.h"
#include "npbot/gui/ConnectText.h"
#include "npbot/gui/RankItem.h"
#include "npbot/gui/RankUI.h"

namespace bottest {

// Fixture for the population tests. It sets the manager up with an inactive bot as prefab, three
// names and a player profile, and logs each join or leave announcement. Each test then sets its
// own bounds and steps frames, reading the result from createdBots() and the notices.
class BotManagerTest : public BotWorld {
protected:
    void SetUp() override {
        BotWorld::SetUp();
        BuildCourse();
        TestBot* prototype = MakeBot();
        // Switched off before the template is taken, so the prototype does not act in the course
        // as an extra bot beside those the manager makes.
        prototype->gameObject()->SetActive(false);
        botManager->botPrefab =
            engine::AssetRef<engine::Template>(engine::Template::FromObject(prototype->gameObject()));
        auto names = std::make_shared<NPBot::NameDatas>();
        // Fewer names than the largest population used below, which is five, so that running out
        // of names can be tested.
        names->Names = {"Ace", "Bolt", "Comet"};
        botManager->NameDatas = engine::AssetRef<NPBot::NameDatas>(names);
        botManager->startConfigs = {{0, 1, 0}};
        // Both values are 2, so the pace does not vary and a wait of 2.1 s is enough for one paced
        // bot.
        botManager->createDelayer.SetTime(2, 2);
        player = std::make_shared<NPBot::ProfileData>("", 0, true);
        botManager->Initialize(player);
        botManager->IsOn = true;
        // The event is static and the callback captures this fixture, so the id is kept for
        // TearDown to remove it.
        listener = NPBot::ParkourBotManager::OnConnectNotify.Subscribe(
            [this](const std::string& name, bool connected) {
                // A join of Ace is stored as "+Ace" and its leaving as "-Ace", so one list keeps
                // both the kind and the order of the announcements.
                notices.push_back((connected ? "+" : "-") + name);
            });
    }
    void TearDown() override {
        // Without this the static event would keep a callback into a destroyed fixture and the
        // next test's bots would call it. It goes before the base teardown, so nothing raised
        // there is recorded either.
        NPBot::ParkourBotManager::OnConnectNotify.Unsubscribe(listener);
        BotWorld::TearDown();
    }
    int Count() const { return static_cast<int>(botManager->createdBots().size()); }

    std::shared_ptr<NPBot::ProfileData> player;
    std::vector<std::string> notices;
    engine::ListenerId listener = 0;
};

TEST_F(BotManagerTest, TheMinimumJoinsOnConsecutiveFramesAndOnlyTheLastOfThemIsAnnounced) {
    botManager->minBotNum = 3;
    botManager->maxBotNum = 4;
    // The delayer is due at once when new; held off so only the minimum counts here.
    botManager->createDelayer.ResetNextTime();
    std::vector<int> counts;
    // One frame more than the minimum needs: the counts go 1, 2, 3, and the fourth frame shows
    // that the quick joining stops at 3.
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        counts.push_back(Count());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3}));
    ASSERT_EQ(notices.size(), 1u);
    // Only the sign is checked, because the name is drawn at random.
    EXPECT_EQ(notices[0][0], '+');
    // Bots are numbered for avoidance in creation order: 50, 51, 52.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(botManager->createdBots()[i]->Controller()->Agent()->avoidancePriority(), 50 + i);

    // Above the minimum the delayer paces the bots, and the maximum stops them.
    Frames(static_cast<int>(2.1f / kFrame));
    // 2.1 s is just past the 2 s delay, so exactly one paced bot has joined the three. Unlike the
    // first two of the minimum it is announced, which brings the notices to 2.
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(notices.size(), 2u);
    // Read with the population already at its maximum. The 2.5 s that follow are longer than the
    // delay, so a manager that still restarted its timer here would change this value.
    const float dueBefore = botManager->createDelayer.NextTime();
    Frames(static_cast<int>(2.5f / kFrame));
    EXPECT_EQ(Count(), 4);
    EXPECT_FLOAT_EQ(botManager->createDelayer.NextTime(), dueBefore)
        << "the timer is not consumed at the maximum";
}

TEST_F(BotManagerTest, NothingIsMadeBeforeInitializeWhileOffOrWithoutAreas) {
    // A minimum above zero makes the manager want a bot on the very next frame, so a count of zero
    // means that a condition held it back, not the delayer.
    botManager->minBotNum = 2;
    botManager->maxBotNum = 2;
    botManager->IsOn = false;
    Frames(3);
    EXPECT_EQ(Count(), 0);
    botManager->IsOn = true;
    // The areas go before any frame runs with the manager on, so no bot can slip in between the
    // two checks.
    areaManager->ClearAreas();
    Frames(3);
    EXPECT_EQ(Count(), 0);
}

TEST_F(BotManagerTest, StartConfigurationsAreDrawnWithoutReplacement) {
    botManager->startConfigs = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
    std::vector<int> first;
    for (int i = 0; i < 4; ++i) first.push_back(botManager->GetRandomStartConfig().StageOffset);
    // The order of the draws is random, so they are sorted: four draws from four configurations
    // must give each offset exactly once.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3}));
    // The fifth draw finds every configuration used. It must start over from the full list, so any
    // of the four offsets is right.
    const int refill = botManager->GetRandomStartConfig().StageOffset;
    EXPECT_TRUE(refill >= 0 && refill <= 3);
}

TEST_F(BotManagerTest, ALeavingBotIsAnnouncedButClearingIsSilent) {
    botManager->minBotNum = 2;
    botManager->maxBotNum = 2;
    Frames(2);
    ASSERT_EQ(Count(), 2);
    botManager->IsOn = false;  // no replacement joins, so the pool keeps what leaves
    NPBot::ParkourBot* leaving = botManager->createdBots()[0].get();
    // Copied while the bot is still in the race, to compare with the announcement after it has
    // gone to the pool.
    const std::string name = leaving->Profile().Name;
    leaving->Disconnect();
    EXPECT_FALSE(leaving->IsConnected());
    // Disconnect only drops the connection at once; the return to the pool comes after a short
    // wait, which 0.6 s covers.
    Frames(static_cast<int>(0.6f / kFrame));
    EXPECT_TRUE(leaving->IsInPool());
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), "-" + name);

    notices.clear();
    // The first bot has left the list, so index 0 is now the second one, still connected.
    NPBot::ParkourBot* waiting = botManager->createdBots()[0].get();
    waiting->Disconnect();  // in its leaving wait when the world goes
    // No frame runs between Disconnect and this call, so the bot's wait is still pending. The
    // second that follows outlasts that wait and would show a late announcement.
    botManager->ClearBots();
    Frames(static_cast<int>(1.0f / kFrame));
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(waiting->IsInPool());
}

// Names stay unique among the bots in the race: three names for five bots give the three names,
// then suffixed ones; a name comes free again when its bot leaves.
TEST_F(BotManagerTest, BotsInTheRaceNeverShareAName) {
    botManager->minBotNum = 5;
    botManager->maxBotNum = 5;
    std::vector<std::string> names;
    for (int seed = 1; seed <= 4; ++seed) {
        botManager->ClearBots();
        // Seeded after the old bots are cleared and before any new one joins, so each round's
        // draws can be repeated. Several seeds guard against names that differ only by luck.
        engine::Random::InitState(seed);
        Frames(5);
        ASSERT_EQ(Count(), 5);
        names.clear();
        for (const auto& bot : botManager->createdBots()) names.push_back(bot->Profile().Name);
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        // Sorting puts equal names side by side, so finding no equal neighbours means that all
        // five differ.
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "seed " << seed;
        for (const char* base : {"Ace", "Bolt", "Comet"})
            EXPECT_NE(std::find(sorted.begin(), sorted.end(), base), sorted.end())
                << base << ", seed " << seed;
        // Five bots less three plain names leaves two, for example "Ace 2" and "Comet 2". The size
        // test comes first because on a shorter string size() - 2 would wrap around and substr
        // would throw.
        EXPECT_EQ(std::count_if(
                      sorted.begin(), sorted.end(),
                      [](const std::string& n) { return n.size() > 2 && n.substr(n.size() - 2) == " 2"; }),
                  2)
            << "the two bots past the list carry the first free suffix";
    }

    // One bot leaves: the next to join draws from the one free name only.
    botManager->ClearBots();
    botManager->minBotNum = botManager->maxBotNum = 3;
    Frames(3);
    // Keeps a replacement from joining while the bot is still leaving, when its name may not be
    // free yet.
    botManager->IsOn = false;
    NPBot::ParkourBot* leaving = botManager->createdBots()[1].get();
    const std::string freed = leaving->Profile().Name;
    leaving->Disconnect();
    Frames(static_cast<int>(0.6f / kFrame));
    ASSERT_EQ(Count(), 2);
    botManager->IsOn = true;
    Frames(1);
    ASSERT_EQ(Count(), 3);
    // With three bots on three names, the leaver's is the only one free, so the result is certain
    // despite the random draw. The newcomer is appended, hence index 2.
    EXPECT_EQ(botManager->createdBots()[2]->Profile().Name, freed);
}

// Connect lines stack in the lowest free slot of their parent's rectangle; when it is full the top
// line gives way, the others move up one slot and the newest takes the last.
TEST(RankUI, ConnectLinesStackWithinTheirAreaAndTheOldestGivesWay) {
    RegisterTypes();
    engine::RegisterUiTypes();
    engine::Loop loop;
    engine::GameObject::Create("Pool")->AddComponent<KilnExtension::PoolObjects>();
    engine::GameObject* prototype = engine::GameObject::Create("Connect Text");
    prototype->AddComponent<engine::RectTransform>();
    prototype->AddComponent<engine::Text>();
    prototype->AddComponent<NPBot::ConnectText>();
    prototype->SetActive(false);
    auto original = engine::Template::FromObject(prototype);

    engine::GameObject* screen = engine::GameObject::Create("Rank");
    screen->AddComponent<engine::RectTransform>();
    auto* rank = screen->AddComponent<NPBot::RankUI>();
    engine::GameObject* area = engine::GameObject::Create("Lines");
    auto* lines = area->AddComponent<engine::RectTransform>();
    lines->SetParent(screen->transform(), false);
    lines->SetSizeDelta({300, 95});  // three slots of 30
    rank->connectText = engine::AssetRef<engine::Template>(original);
    rank->connectParent = engine::Ref<engine::Transform>(lines);
    rank->lineSpacing = 30;

    // Reads the active lines back by position rather than by child order, since reused lines need
    // not be in order. Positions run downwards, so y = -60 gives slot 2, and rounding absorbs
    // float error. The vector has a fourth entry so that a line placed one slot too low is seen in
    // the comparison as well.
    auto shown = [&] {
        std::vector<std::string> bySlot(4);
        for (int i = 0; i < lines->childCount(); ++i) {
            engine::Transform* child = lines->GetChild(i);
            if (!child->gameObject()->activeSelf()) continue;
            const int slot = static_cast<int>(
                std::lround(-dynamic_cast<engine::RectTransform*>(child)->anchoredPosition().y / 30));
            EXPECT_TRUE(slot >= 0 && slot < 3) << slot;
            if (slot >= 0 && slot < 4)
                bySlot[static_cast<std::size_t>(slot)] = child->GetComponent<engine::Text>()->text();
        }
        return bySlot;
    };
    for (const char* name : {"Ace", "Bolt", "Comet"}) rank->PushNotification(name, true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Ace Connected", "Bolt Connected", "Comet Connected", ""}));
    // The three slots are taken, so Ace goes, Bolt moves from slot 1 to 0, Comet from 2 to 1, and
    // Dune gets slot 2.
    rank->PushNotification("Dune", false);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Bolt Connected", "Comet Connected", "Dune Disconnected", ""}));

    // Lines that have faded free their slots for the next ones.
    loop.Run(180);
    EXPECT_EQ(shown(), (std::vector<std::string>{"", "", "", ""}));
    // With all slots free again the next line must start at the top, not continue below the last
    // one used.
    rank->PushNotification("Echo", true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Echo Connected", "", "", ""}));
    loop.Reset();
}

// The ranking: higher stage first; at equal stage whoever got there first; at a full tie the
// player, then bots in creation order.
TEST(Ranking, OrdersByStageThenArrivalWithThePlayerFirstOnATie) {
    using Profile = std::shared_ptr<NPBot::ProfileData>;
    auto make = [](const char* name, int stage, float time, bool isPlayer) {
        Profile p = std::make_shared<NPBot::ProfileData>(name, stage, isPlayer);
        p->SetLastTimeUpdate(time);
        return p;
    };
    struct Case {
        std::vector<Profile> entries;  // player first, then bots in creation order
        std::vector<std::string> expected;
    };
    std::vector<Case> cases;
    // B leads on stage although it arrived last. You and A share stage 7, and A's 40 beats 50, so
    // the player gets no preference unless the times are equal too.
    cases.push_back(
        {{make("You", 7, 50, true), make("A", 7, 40, false), make("B", 9, 60, false)}, {"B", "A", "You"}});
    cases.push_back({{make("You", 3, 20, true), make("A", 3, 20, false)}, {"You", "A"}});
    // C reached stage 2 first, at 8. A and B tie at 9 and keep their input order, and the player's
    // lower stage outweighs its earlier time.
    cases.push_back(
        {{make("You", 1, 5, true), make("A", 2, 9, false), make("B", 2, 9, false), make("C", 2, 8, false)},
         {"C", "A", "B", "You"}});
    for (Case& c : cases) {
        std::vector<Profile> sorted = c.entries;
        NPBot::ParkourBotManager::SortProfiles(sorted);
        std::vector<std::string> names;
        for (const Profile& p : sorted) names.push_back(p->Name);
        EXPECT_EQ(names, c.expected);
    }
}

TEST(Ranking, RowsShowPlaceStageAndTopPictures) {
    engine::Loop loop;
    // Gathers the widgets of one row so the checks can read what SetData wrote to each.
    struct Row {
        engine::Text* order;
        engine::Text* name;
        engine::Text* stage;
        engine::Image* top;
        engine::Image* bg;
        NPBot::RankItem* item;
    };
    auto text = [](engine::GameObject* parent, const char* n) {
        engine::GameObject* go = engine::GameObject::Create(n);
        go->transform()->SetParent(parent->transform(), false);
        return go->AddComponent<engine::Text>();
    };
    engine::GameObject* root = engine::GameObject::Create("Row");
    Row row{text(root, "Order"),
            text(root, "Name"),
            text(root, "Stage"),
            nullptr,
            root->AddComponent<engine::Image>(),
            nullptr};
    // The top picture needs an object of its own, because the row shows or hides it by switching
    // that object on or off.
    engine::GameObject* top = engine::GameObject::Create("Top");
    top->transform()->SetParent(root->transform(), false);
    row.top = top->AddComponent<engine::Image>();
    row.item = root->AddComponent<NPBot::RankItem>();
    row.item->orderText = row.order;
    row.item->nameText = row.name;
    row.item->stageText = row.stage;
    row.item->topImage = row.top;
    row.item->bgImage = row.bg;
    row.item->playerBgSprite = std::make_shared<engine::Sprite>();
    row.item->botBgSprite = std::make_shared<engine::Sprite>();
    // The number of top sprites sets how many places get a picture: with one, only place index 0
    // does. Each sprite is a separate object, so the comparisons below can tell which was chosen.
    row.item->topSprites = {std::make_shared<engine::Sprite>()};
    row.item->UpperCase = true;

    // Both the stage and the place count from zero and are shown one higher: stage 9 reads "10".
    // Index 0 has a top sprite, so the picture replaces the order number.
    row.item->SetData(std::make_shared<NPBot::ProfileData>("Bolt", 9, false), 0);
    EXPECT_EQ(row.name->text(), "BOLT");
    EXPECT_EQ(row.stage->text(), "10");
    EXPECT_TRUE(top->activeSelf());
    EXPECT_FALSE(row.order->gameObject()->activeSelf());
    EXPECT_EQ(row.top->sprite(), row.item->topSprites[0]);
    EXPECT_EQ(row.bg->sprite(), row.item->botBgSprite);

    // Index 2 is past the single top sprite, so the number "3" comes back and the picture goes.
    // The same row is reused, which shows that SetData undoes what the earlier call switched.
    row.item->SetData(std::make_shared<NPBot::ProfileData>("", 7, true), 2);
    EXPECT_EQ(row.order->text(), "3");
    EXPECT_EQ(row.stage->text(), "8");
    EXPECT_FALSE(top->activeSelf());
    EXPECT_TRUE(row.order->gameObject()->activeSelf());
    EXPECT_EQ(row.bg->sprite(), row.item->playerBgSprite);
    EXPECT_EQ(row.name->text(), "YOU") << "the player's nameless profile reads as the player's row";
    // Only the player flag differs from the call before, so the flag alone accounts for the
    // different name.
    row.item->SetData(std::make_shared<NPBot::ProfileData>("", 7, false), 2);
    EXPECT_EQ(row.name->text(), "") << "a bot without a name is not taken for the player";
}

}  // namespace bottest
