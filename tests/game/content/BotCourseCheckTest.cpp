// The bots' course on every land of every world, checked on the baked navigation mesh: each
// land carries its area, surface and dead ground; every link's ends lie on the mesh; every point
// group is reachable from the one before it through surfaces and links, into the next land.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/IslandData.h"
#include "game/data/ListWorldData.h"
#include "game/gameplay/Island.h"
#include "npbot/area/AreaPointGroup.h"
#include "npbot/area/BotSuicidePoint.h"
#include "npbot/area/ParkourArea.h"
#include "game/GameTypes.h"

namespace {

constexpr float kOnMesh = 0.6f;  // a link end or point this near the mesh lies on it [m]

// Both tests place one world at a time through PlaceWorld, query the navigation mesh, and empty
// the scene with loop.Reset() before the next world. The lands belong to the scene, so the
// pointers PlaceWorld returns are of no use after that reset.
class BotCourseCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterAllGameTypes(); }
    void SetUp() override {
        engine::PlayerPrefs::DeleteAll();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
        worlds = engine::Resources::Load<ListWorldData>("Datas/_List/Worlds");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use worlds
        // without checking it.
        ASSERT_NE(worlds, nullptr);
    }
    void TearDown() override {
        // The scene goes first, while the records its lands refer to are still held; the catalogue
        // and the cache follow.
        loop.Reset();
        worlds.reset();
        engine::Resources::ClearCache();
    }

    // Every land of the world at its authored pose with its course switched on and baked.
    std::vector<Island*> PlaceWorld(WorldDatas* world) {
        std::vector<Island*> lands;
        for (const auto& ref : world->Datas) {
            const IslandData* land = ref.get();
            auto original = engine::Resources::LoadTemplate(land->TemplatePath());
            Island* island = original ? engine::Instantiate<Island>(original) : nullptr;
            // A land that does not load is reported and left out, so the result can be shorter
            // than the catalogue, and a neighbour in it is the next land that did load.
            if (island == nullptr) {
                ADD_FAILURE() << land->TemplatePath() << " does not load";
                continue;
            }
            // The record's pose places the land relative to its neighbours. The course from one
            // land to the next can only be checked with both standing where the game has them.
            island->transform()->SetPosition(land->ScenePosition);
            island->transform()->SetRotation(engine::Quaternion::Euler(land->SceneEulerAngles));
            lands.push_back(island);
        }
        // This step must come before the switching on below: areas that started later would switch
        // their pieces off again.
        loop.Step(0.02f);  // the areas start (and switch their pieces off)
        for (Island* island : lands)
            if (auto* area = island->GetComponent<NPBot::ParkourArea>()) {
                area->alwayActive = true;
                area->EnableNavmesh(true);
            }
        // The tests query the mesh as soon as this method returns, with no loop step in between,
        // so pending work is done here, once every area is on.
        engine::NavMesh::UpdatePending();
        return lands;
    }

    // Looks for mesh of any area type within kOnMesh of the point and also limits the height
    // difference. For a point at y 5.0, a hit straight below at y 4.5 passes (0.5 m), one at y 4.3
    // does not (0.7 m).
    static bool OnMesh(const engine::Vector3& p) {
        engine::NavMeshHit hit;
        return engine::NavMesh::SamplePosition(p, hit, kOnMesh, engine::NavMesh::AllAreas) &&
               std::abs(hit.position.y - p.y) < kOnMesh;
    }
    static std::string At(const engine::Vector3& p) {
        char text[64];
        std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
        return text;
    }

    engine::Loop loop;
    std::shared_ptr<ListWorldData> worlds;
};

TEST_F(BotCourseCheck, EveryLandCarriesItsAreaSurfaceSuicidePointsAndDeadGround) {
    for (const auto& worldRef : worlds->Datas) {
        for (Island* island : PlaceWorld(worldRef.get())) {
            const std::string land = island->gameObject()->name();
            auto* area = island->GetComponent<NPBot::ParkourArea>();
            // Fatal, because the lines below read the area.
            ASSERT_NE(area, nullptr) << land << " has no ParkourArea: every later stage would shift";
            EXPECT_FALSE(area->surfaces.empty()) << land;
            for (const auto& surface : area->surfaces)
                EXPECT_TRUE(surface && surface->hasData()) << land << ": its surface did not bake";
            ASSERT_TRUE(area->FirstPointGroup) << land;
            EXPECT_FALSE(area->FirstPointGroup->Points.empty()) << land;
            // Suicide points are summed over all groups of the land, inactive ones included, so a
            // single group that has some is enough.
            int suicides = 0;
            for (auto* group : island->GetComponentsInChildren<NPBot::AreaPointGroup>(true)) {
                EXPECT_FALSE(group->Points.empty()) << land << " " << group->name();
                suicides += static_cast<int>(group->SuicidePoints.size());
            }
            EXPECT_GT(suicides, 0) << land;
            // One tagged object strictly lower than the first point of the first group is enough:
            // with that point at y 12, dead ground at y 4 counts and at y 12 does not.
            bool deadGround = false;
            for (engine::Transform* t :
                 island->gameObject()->GetComponentsInChildren<engine::Transform>(true))
                if (t->gameObject()->CompareTag("DeadGround") &&
                    t->position().y < area->FirstPointGroup->Points[0]->position().y)
                    deadGround = true;
            EXPECT_TRUE(deadGround) << land << " has no \"DeadGround\" below it";
        }
        // Without this the next world would be placed and baked among the lands of this one.
        loop.Reset();
    }
}

TEST_F(BotCourseCheck, EveryLinkEndLiesOnTheBakedMeshAndEveryGroupIsReachableFromTheLast) {
    engine::NavMeshPath path;
    for (const auto& worldRef : worlds->Datas) {
        const std::vector<Island*> lands = PlaceWorld(worldRef.get());
        for (std::size_t i = 0; i < lands.size(); ++i) {
            const std::string land = lands[i]->gameObject()->name();
            auto* area = lands[i]->GetComponent<NPBot::ParkourArea>();
            ASSERT_NE(area, nullptr) << land;
            for (const auto& ref : area->links) {
                const engine::NavMeshLink* link = ref.get();
                ASSERT_NE(link, nullptr) << land;
                EXPECT_TRUE(OnMesh(link->WorldStart()))
                    << land << " " << link->name() << " start " << At(link->WorldStart());
                EXPECT_TRUE(OnMesh(link->WorldEnd()))
                    << land << " " << link->name() << " end " << At(link->WorldEnd());
                // Two ends near the mesh do not yet make a usable link, so the connection is asked
                // for separately.
                EXPECT_TRUE(link->isConnected()) << land << " " << link->name();
            }
            // Walk the groups from the first, on to the next land's first group.
            const NPBot::AreaPointGroup* next =
                i + 1 < lands.size() ? lands[i + 1]->GetComponent<NPBot::ParkourArea>()->FirstPointGroup.get()
                                     : nullptr;
            const NPBot::AreaPointGroup* group = area->FirstPointGroup.get();
            // The guard ends the walk after 64 groups, so groups that lead back to each other
            // cannot hang the test.
            for (int guard = 0; group != nullptr && guard < 64; ++guard) {
                std::vector<const NPBot::AreaPointGroup*> followers;
                for (const auto& n : group->NextGroups) followers.push_back(n.get());
                // A group without followers ends its land and must lead to the next land's first
                // group. With three lands, the last group of the first leads into the second,
                // while the last group of the third has no target and needs no path.
                if (followers.empty() && next != nullptr) followers.push_back(next);
                for (const auto& p : group->Points)
                    EXPECT_TRUE(OnMesh(p->position())) << land << " " << p->name();
                for (const NPBot::AreaPointGroup* f : followers) {
                    // Paths run between the first points of two groups; the other points are only
                    // checked for lying on the mesh.
                    const engine::Vector3 from = group->Points[0]->position();
                    const engine::Vector3 to = f->Points[0]->position();
                    const bool found =
                        engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, path);
                    // The status is checked as well as the result, so a path that stops short of
                    // its target does not pass.
                    EXPECT_TRUE(found && path.status() == engine::NavMeshPathStatus::PathComplete)
                        << land << ": " << group->name() << " " << At(from) << " -> " << f->name() << " "
                        << At(to);
                }
                // Every follower had its path checked above, but the walk goes on through the
                // first one only; groups further along other branches are not visited.
                group = group->NextGroups.empty() ? nullptr : group->NextGroups.front().get();
            }
        }
        loop.Reset();
    }
}

}  // namespace
