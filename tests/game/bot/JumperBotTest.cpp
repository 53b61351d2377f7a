// The jumper-bot wiring: a land whose navigation bake fails still plays, without bots; skins are
// drawn without replacement from the whole catalogue; the nearest area above a fallen bot.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/bot/JumperBot.h"
#include "game/bot/JumperBotManager.h"
#include "game/data/SkinData.h"
#include "game/gameplay/Island.h"
#include "game/manager/DataManager.h"
#include "npbot/area/AreaPointGroup.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/ParkourAreaManager.h"
#include "npbot/bot/ParkourBotManager.h"
#include "npbot/common/AgentController.h"
#include "game/GameTypes.h"

namespace {

using engine::Vector3;

// Test fixture with the three managers that the bot wiring needs, each on an object of its own,
// and a builder for small lands. A test hands lands to the jumper manager or straight to the area
// manager, then looks at what became of the areas and bots. The types are registered before the
// first component is added, and the loop is reset after each test.
class JumperBotTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllGameTypes();
        areas = engine::GameObject::Create("Areas")->AddComponent<NPBot::ParkourAreaManager>();
        bots = engine::GameObject::Create("Bots")->AddComponent<NPBot::ParkourBotManager>();
        // The quota is above zero, so a world without bots in the failed-bake test comes from the
        // bake and not from an empty quota.
        bots->minBotNum = 2;
        bots->maxBotNum = 3;
        jumpers = engine::GameObject::Create("Jumpers")->AddComponent<JumperBotManager>();
    }
    void TearDown() override { loop.Reset(); }

    // A land root with an Island, a surface, and an area whose first group has one point at `top`.
    Island* Land(const std::string& name, float top, bool walkable) {
        engine::GameObject* root = engine::GameObject::Create(name);
        // Each land goes 40 m further along z than the last (0, 40, 80), so the 8 m pads never
        // touch.
        root->transform()->SetPosition(Vector3(0, top, 40.0f * static_cast<float>(landCount++)));
        auto* island = root->AddComponent<Island>();
        // Without the pad there is no collider under the root for the surface to bake, which is
        // how the tests get a land whose bake fails.
        if (walkable) {
            engine::GameObject* pad = engine::GameObject::Create("Pad");
            pad->transform()->SetParent(root->transform(), false);
            // The box is 1 m high and centred half a metre below the root, so its upper face lies
            // exactly at `top`.
            pad->transform()->SetLocalPosition(Vector3(0, -0.5f, 0));
            pad->AddComponent<engine::BoxCollider>()->SetSize(Vector3(8, 1, 8));
        }
        auto* surface = root->AddComponent<engine::NavMeshSurface>();
        auto* area = root->AddComponent<NPBot::ParkourArea>();
        engine::GameObject* groupObject = engine::GameObject::Create("Group 0");
        groupObject->transform()->SetParent(root->transform(), false);
        auto* group = groupObject->AddComponent<NPBot::AreaPointGroup>();
        engine::GameObject* point = engine::GameObject::Create("Point 1");
        point->transform()->SetParent(groupObject->transform(), false);
        // The first point floats 0.1 m above the root. Area heights are therefore `top` + 0.1,
        // which matters for the nearest-area cases.
        point->transform()->SetLocalPosition(Vector3(0, 0.1f, 0));
        group->Points.emplace_back(point->transform());
        area->FirstPointGroup = group;
        area->surfaces = {surface};
        return island;
    }

    engine::Loop loop;
    NPBot::ParkourAreaManager* areas = nullptr;
    NPBot::ParkourBotManager* bots = nullptr;
    JumperBotManager* jumpers = nullptr;
    int landCount = 0;
};

TEST_F(JumperBotTest, ALandWhoseBakeFailsStillPlaysWithoutBots) {
    // The capture has to exist before the land is loaded, because it is there to count the error
    // that the failed bake logs.
    engine::LogCapture capture(true);
    jumpers->Init();
    // A world load is this sequence: start, one OnLoadedLand for each land, then complete. The
    // bots' on or off state is checked only after the last call.
    jumpers->OnLoadWorldStart();
    Island* broken = Land("Broken Land", 0, false);
    jumpers->OnLoadedLand(broken);
    jumpers->OnLoadWorldComplete(nullptr);
    // These 30 steps make 0.6 s, time in which a bot that should not exist could still turn up.
    for (int i = 0; i < 30; ++i) loop.Step(0.02f);
    EXPECT_EQ(areas->TotalArea(), 1) << "the land keeps its stage";
    EXPECT_TRUE(broken->GetComponent<NPBot::ParkourArea>()->Skip);
    EXPECT_FALSE(bots->IsOn);
    EXPECT_TRUE(bots->createdBots().empty());
    // The quotes are part of the searched text, so the line has to name this land in full.
    EXPECT_EQ(capture.Count("'Broken Land'", engine::LogType::Error), 1) << "one error line naming the land";
    EXPECT_TRUE(broken->gameObject()->activeInHierarchy());

    // Beside a land that bakes, the broken one is only passed by.
    jumpers->OnLoadWorldStart();
    Island* good = Land("Good Land", 2, true);
    Island* broken2 = Land("Broken Land 2", 4, false);
    jumpers->OnLoadedLand(good);
    jumpers->OnLoadedLand(broken2);
    jumpers->OnLoadWorldComplete(nullptr);
    EXPECT_TRUE(bots->IsOn);
    EXPECT_FALSE(good->GetComponent<NPBot::ParkourArea>()->Skip);
    EXPECT_TRUE(broken2->GetComponent<NPBot::ParkourArea>()->Skip);
}

TEST_F(JumperBotTest, TheNearestAreaIsTheFirstWhoseFirstPointIsAboveTheBot) {
    // The first points end up at heights 0.1, 5.1 and 10.1. The areas are added directly, without
    // a world load.
    for (int i = 0; i < 3; ++i)
        areas->AddArea(Land("Land " + std::to_string(i), 5.0f * i, true)->GetComponent<NPBot::ParkourArea>());
    engine::GameObject* go = engine::GameObject::Create("Bot");
    auto* bot = go->AddComponent<JumperBot>();
    struct Case {
        float height;
        int index;
    };
    // At 3 the point at 0.1 is below the bot and 5.1 is the first above it, giving 1; at 7 it is
    // 10.1, giving 2. At 30 no point is higher and the answer falls back to 0. The land chosen at
    // 7 is 80 m away along z, so only height counts.
    for (const Case& c : {Case{-3, 0}, Case{3, 1}, Case{7, 2}, Case{30, 0}}) {
        go->transform()->SetPosition(Vector3(0, c.height, 0));
        EXPECT_EQ(bot->GetNearestAreaIndex(), c.index) << "bot at " << c.height;
    }
}

TEST_F(JumperBotTest, SkinsAreDrawnWithoutReplacementFromTheWholeCatalogue) {
    // The content root is set before the data manager is created, as its catalogues are loaded
    // from there.
    engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
    engine::PlayerPrefs::DeleteAll();
    auto* data = engine::GameObject::Create("Data")->AddComponent<DataManager>();
    // Loading takes several frames, so the test steps until it is done but gives up after 100
    // steps (2 s); the assertion below then reports it.
    for (int i = 0; i < 100 && !data->IsLoaded(); ++i) loop.Step(0.02f);
    ASSERT_TRUE(data->IsLoaded());
    const std::size_t count = data->Skins()->Datas.size();
    ASSERT_GT(count, 1u);
    std::set<SkinData*> seen;
    // The set drops repeats, so its size equals `count` only if that many draws were all
    // different. A single repeat would leave it one short.
    for (std::size_t i = 0; i < count; ++i) seen.insert(JumperBotManager::GetRandomSkinData());
    EXPECT_EQ(seen.size(), count);
    EXPECT_EQ(seen.count(nullptr), 0u);
    EXPECT_NE(JumperBotManager::GetRandomSkinData(), nullptr) << "a fresh cycle starts";
    // The cache is shared by the whole process, so it is emptied here to keep this test's content
    // away from later ones.
    engine::Resources::ClearCache();
}

}  // namespace

namespace {

// Land A: a pad (top 0) with a ledge 3 m below it and a link back up; land B: a pad (top 1) one
// link on. A bot of stage 1 (land B) that lies on the ledge can still reach the course from there.
class JumperReviveTest : public JumperBotTest {
protected:
    // Builds a land at the origin with a pad of a given place and size. Land() is asked for no pad
    // of its own, because its fixed 8 m one would get in the way of the course.
    NPBot::ParkourArea* AreaWith(const std::string& name, const Vector3& padCenter, const Vector3& padSize) {
        Island* island = Land(name, 0, false);
        engine::GameObject* root = island->gameObject();
        // Land() spaces its roots 40 m apart; moving the root back to the origin makes local and
        // world coordinates the same. The point position and the link ends below depend on that.
        root->transform()->SetPosition(Vector3(0, 0, 0));
        engine::GameObject* pad = engine::GameObject::Create("Pad");
        pad->transform()->SetParent(root->transform(), false);
        pad->transform()->SetLocalPosition(padCenter);
        pad->AddComponent<engine::BoxCollider>()->SetSize(padSize);
        auto* area = root->GetComponent<NPBot::ParkourArea>();
        // This sets the point 0.1 m above the pad's upper face: a centre at y 0.5 and a height of
        // 1 give 0.5 + 0.5 + 0.1 = 1.1.
        area->FirstPointGroup->Points[0]->SetPosition(padCenter + Vector3(0, padSize.y / 2 + 0.1f, 0));
        return area;
    }
    engine::NavMeshLink* LinkOn(NPBot::ParkourArea* area, const Vector3& from, const Vector3& to) {
        engine::GameObject* go = engine::GameObject::Create("Link");
        go->transform()->SetParent(area->transform(), false);
        auto* link = go->AddComponent<engine::NavMeshLink>();
        link->SetStartPoint(from);
        link->SetEndPoint(to);
        link->SetWidth(1);
        // The link leads from `from` to `to` only, so the ledge has a way up to land A but none
        // down from it.
        link->SetBidirectional(false);
        area->links.emplace_back(link);
        return link;
    }
    JumperBot* Bot() {
        engine::GameObject* go = engine::GameObject::Create("Jumper");
        // The bot is wired while inactive, so it first becomes active with its agent, controller
        // and configurations in place.
        go->SetActive(false);
        auto* agent = go->AddComponent<engine::NavMeshAgent>();
        agent->SetRadius(0.4f);
        auto* controller = go->AddComponent<NPBot::AgentController>();
        controller->baseAcceleration = 4;
        auto* bot = go->AddComponent<JumperBot>();
        bot->controller = controller;
        bot->HigherConfigs = {{0, 0, 3}};
        bot->LowerConfigs = {{0, 0, 3}};
        // The last value differs from the 3 in the other configurations, so a maximum speed of 5
        // can only come from this one.
        bot->goingBackConfig = {0, 0, 5};
        bot->maxDie = 5;
        go->SetActive(true);
        return bot;
    }
    void BuildCourse() {
        areaA = AreaWith("Land A", Vector3(0, -0.5f, 0), Vector3(8, 1, 8));
        engine::GameObject* ledge = engine::GameObject::Create("Ledge");
        ledge->transform()->SetParent(areaA->transform(), false);
        // The ledge covers x 6 to 10 with its top at -3, while pad A ends at x 4. The 2 m gap
        // leaves the link as the way back.
        ledge->transform()->SetLocalPosition(Vector3(8, -3.5f, 0));
        ledge->AddComponent<engine::BoxCollider>()->SetSize(Vector3(4, 1, 4));
        LinkOn(areaA, Vector3(7, -3, 0), Vector3(3, 0, 0));
        // Pad A ends at z 4 and pad B starts at z 7 with its top at 1, so this link spans the gap
        // and the one-metre rise.
        LinkOn(areaA, Vector3(0, 0, 3.2f), Vector3(0, 1, 7));
        areaB = AreaWith("Land B", Vector3(0, 0.5f, 10), Vector3(6, 1, 6));
        // Clearing first makes sure that land A is index 0 and land B index 1, the stages that the
        // tests name.
        areas->ClearAreas();
        areas->AddArea(areaA);
        areas->AddArea(areaB);
        areas->FirstAreaIndex = 0;
        jumpers->Init();
        for (int i = 0; i < 2; ++i) loop.Step(0.02f);
        for (NPBot::ParkourArea* a : {areaA, areaB}) {
            a->alwayActive = true;
            a->EnableNavmesh(true);
        }
    }
    NPBot::ParkourArea* areaA = nullptr;
    NPBot::ParkourArea* areaB = nullptr;
};

TEST_F(JumperReviveTest, ABotThatCanStillReachTheCourseGetsUpWhereItLiesOneStageBack) {
    BuildCourse();
    JumperBot* bot = Bot();
    bot->Connect(NPBot::AreaIndex(1, 2), false);
    ASSERT_EQ(bot->CurrentArea(), areaB);
    // It fell onto the ledge below land A and died there.
    bot->Controller()->Active(false);
    bot->transform()->SetPosition(Vector3(8, -3, 0));
    bot->Die();
    bot->Revive();
    EXPECT_TRUE(bot->isAlive());
    // The nearest first point, land A's at (0, 0.1, 0), is more than 8 m away, so a distance under
    // 1 m rules out a revival at a group.
    EXPECT_LT(engine::Vector3::Distance(bot->transform()->position(), Vector3(8, -3, 0)), 1.0f)
        << "revived in place";
    EXPECT_EQ(bot->Profile().Stage(), 0);
    EXPECT_EQ(bot->CurrentAreaIndex.Start, 0);
    EXPECT_EQ(bot->CurrentArea(), areaA);
    EXPECT_TRUE(bot->isGoingBack());
    bot->UpdateConfigs();
    EXPECT_FLOAT_EQ(bot->Controller()->MaxSpeed(), 5) << "the going-back configuration applies";
}

TEST_F(JumperReviveTest, ABotFallenIntoTheVoidReappearsAtItsAreasFirstGroup) {
    BuildCourse();
    JumperBot* bot = Bot();
    bot->Connect(NPBot::AreaIndex(1, 2), false);
    bot->Controller()->Active(false);
    // This spot is 40 m down and well past pad B, which ends at z 13, so there is no walkable
    // ground near the body to get up on.
    bot->transform()->SetPosition(Vector3(0, -40, 30));
    bot->Die();
    bot->Revive();
    EXPECT_TRUE(bot->isAlive());
    EXPECT_EQ(bot->Profile().Stage(), 1) << "a revival with smoke keeps the stage";
    EXPECT_FALSE(bot->isGoingBack());
    // Land B's first point is at (0, 1.1, 10); the metre of tolerance leaves room for placing the
    // bot on the mesh.
    EXPECT_LT(engine::Vector3::Distance(bot->transform()->position(),
                                        areaB->FirstPointGroup->Points[0]->position()),
              1.0f);
}

}  // namespace
