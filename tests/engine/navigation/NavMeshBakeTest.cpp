// Baking lands into the shared mesh and the queries over it: sampling, paths with their status,
// raycasts and edges, links switched on and off, area masks, the errors of a broken land, and the
// life of a surface's tiles as its land is switched, moved and destroyed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/navigation/NavMeshDebugDraw.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshModifier.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "tests/engine/navigation/NavTestSupport.h"

using namespace engine;
using navtest::Land;
using navtest::NavTest;

namespace {

// Creating a land only queues its bake, so it can still be placed and filled first; the step then
// bakes it at its final position.
TEST_F(NavTest, ALandBakesAtTheNextUpdateWhereItWasPlaced) {
    Land land = GapLand("Land 1", {100, 20, 0});
    EXPECT_EQ(NavMesh::TileCount(), 0) << "nothing bakes before the update";
    loop.Step();
    EXPECT_TRUE(land.surface->hasData());
    EXPECT_TRUE(land.surface->isInMesh());
    EXPECT_GT(NavMesh::TileCount(), 0);
    EXPECT_GT(land.surface->lastBakeMilliseconds(), 0.0);

    NavMeshHit hit;
    // The query starts 0.4 above the ground, and the answer is the point on the mesh at height 20,
    // not the point asked for.
    ASSERT_TRUE(NavMesh::SamplePosition({100, 20.4f, 0}, hit, 1.0f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 20.0f, 0.2f);
    // A hit reports its area as a single bit, in the same form as the masks passed to the queries.
    EXPECT_EQ(hit.mask, 1 << NavMesh::WalkableArea);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, NavMesh::AllAreas)) << "not where it was made";
}

// No step runs in this test, yet the second query finds the mesh, so a query brings pending bakes
// up to date before it answers.
TEST_F(NavTest, SamplingFindsTheNearestPointWithinTheDistanceOnly) {
    GapLand();
    NavMeshHit hit;
    // Middle of the gap: the eroded edges are at x 4.5 and 9.5, 2.5 m away.
    EXPECT_FALSE(NavMesh::SamplePosition({7, 0, 0}, hit, 2.0f, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    // From x 6.5 the edge at 4.5 is 2 m away, inside the limit of 2.5.
    ASSERT_TRUE(NavMesh::SamplePosition({6.5f, 0, 0}, hit, 2.5f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 4.5f, 0.25f);
    EXPECT_NEAR(hit.distance, 2.0f, 0.25f);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, 1 << NavMesh::JumpArea)) << "area mask";
}

// Separates the return value from the status: a partial path still counts as found and ends at the
// eroded edge nearest the gap, while a target off the mesh gives false and an invalid status.
TEST_F(NavTest, PathStatusesFollowTheLinkItsSwitchAndTheAreaMask) {
    Land land = GapLand();
    NavMeshPath path;
    struct Case {
        const char* name;
        bool activated;
        bool enabled;
        int mask;
        Vector3 target;
        bool found;
        NavMeshPathStatus status;
        float lastX;  // where the path ends
    };
    const Case cases[] = {
        {"across the link",
         true,
         true,
         NavMesh::AllAreas,
         {15, 0, 0},
         true,
         NavMeshPathStatus::PathComplete,
         15},
        {"link switched off",
         false,
         true,
         NavMesh::AllAreas,
         {15, 0, 0},
         true,
         NavMeshPathStatus::PathPartial,
         4.5f},
        {"link component disabled",
         true,
         false,
         NavMesh::AllAreas,
         {15, 0, 0},
         true,
         NavMeshPathStatus::PathPartial,
         4.5f},
        {"mask without the link's area",
         true,
         true,
         1 << NavMesh::WalkableArea,
         {15, 0, 0},
         true,
         NavMeshPathStatus::PathPartial,
         4.5f},
        {"target off the mesh",
         true,
         true,
         NavMesh::AllAreas,
         {15, 0, 30},
         false,
         NavMeshPathStatus::PathInvalid,
         0},
        {"same slab", false, true, NavMesh::AllAreas, {3, 0, 3}, true, NavMeshPathStatus::PathComplete, 3},
    };
    for (const Case& c : cases) {
        // Both switches are set in every round, so no case inherits the state of the one before.
        // The queries follow without a step and must already see the change.
        land.link->SetActivated(c.activated);
        land.link->SetEnabled(c.enabled);
        EXPECT_EQ(NavMesh::CalculatePath({-3, 0, 0}, c.target, c.mask, path), c.found) << c.name;
        EXPECT_EQ(path.status(), c.status) << c.name;
        // The same path object serves all cases, so this also shows that a failed query empties
        // the corners left by an earlier success.
        if (!c.found) {
            EXPECT_TRUE(path.corners().empty()) << c.name;
            continue;
        }
        ASSERT_GE(path.corners().size(), 2u) << c.name;
        EXPECT_NEAR(path.corners().front().x, -3, 0.05f) << c.name;
        EXPECT_NEAR(path.corners().back().x, c.lastX, 0.3f) << c.name;
    }
}

TEST_F(NavTest, ACompletePathCrossesTheLinkAtItsEndsAndMeasuresItsLength) {
    GapLand();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {15, 0, 0}, NavMesh::AllAreas, path));
    // Start, link start, link end, target: a straight line of 18 m.
    ASSERT_EQ(path.corners().size(), 4u);
    EXPECT_NEAR(path.corners()[1].x, 4, 0.1f);
    EXPECT_NEAR(path.corners()[2].x, 10, 0.1f);
    EXPECT_NEAR(path.length(), 18, 0.1f);
    Vector3 firstTwo[2];
    // The buffer holds two of the four corners; the call fills it and returns the number written,
    // not the number the path has.
    EXPECT_EQ(path.GetCornersNonAlloc(firstTwo, 2), 2);
    EXPECT_NEAR(firstTwo[1].x, 4, 0.1f);
}

// With a radius of 0.5 the bridge can be walked from z 3.5 on. The way round, from (-3,0) over
// (4.5,3.5) and (9.5,3.5) to (15,0), is about 8.3 + 5 + 6.5 = 19.8 m, against 18 m straight
// across. The limits 19 and 19.3 tell the two routes apart.
TEST_F(NavTest, ALinkWithItsOwnCostIsAvoidedWhenWalkingRoundIsCheaper) {
    Land land = GapLand();
    // A bridge over the gap at z 3..5: about 2 m longer than the straight line across the link.
    Slab(land.root, "Bridge", {7, -0.5f, 4}, {6, 1, 2});
    ASSERT_TRUE(land.surface->BuildNavMesh().ok());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {15, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_LT(path.length(), 19) << "cost 1: straight across";
    // Going straight now costs 12 m of walking plus 6 m at 10, so 72, and the longer way round
    // wins.
    land.link->SetCostModifier(10);
    // Applies the changed link right away instead of waiting for the next step.
    NavMesh::UpdatePending();
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {15, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_GT(path.length(), 19.3f) << "cost 10: 6 m of link cost 60, the bridge far less";
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavTest, RaycastsStopAtTheEdgeAndReachFreeTargets) {
    GapLand();
    NavMeshHit hit;
    // True means that the ray was stopped before the target. The normal points back toward the
    // source, hence -1 in x for a ray going toward +x.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {8, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 4.5f, 0.25f);
    EXPECT_NEAR(hit.normal.x, -1, 0.05f);
    EXPECT_NEAR(hit.distance, 4.5f, 0.25f);

    EXPECT_FALSE(NavMesh::Raycast({0, 0, 0}, {3, 0.5f, 2}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, 3, 0.01f);
    EXPECT_NEAR(hit.position.y, 0, 0.2f) << "on the mesh, not at the target's height";

    // A source off the mesh also gives false, so false alone does not prove a clear way; the
    // caller must know that the source is on the mesh.
    EXPECT_FALSE(NavMesh::Raycast({0, 0, 40}, {8, 0, 0}, hit, NavMesh::AllAreas)) << "source off the mesh";
    EXPECT_FALSE(hit.hit);

    // The edge at 4.5 is 1 m from x 3.5, and the hit lies on the edge itself.
    ASSERT_TRUE(NavMesh::FindClosestEdge({3.5f, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.distance, 1.0f, 0.25f);
    EXPECT_NEAR(hit.position.x, 4.5f, 0.25f);
}

// The result is an index into the list. Index 2 is off the mesh and drops out. Index 0 is 15 m
// away across the link, so it is the furthest until the link is switched off; then index 3, about
// 5.7 m away, takes its place.
TEST_F(NavTest, NearestAndFurthestByPathCountOnlyReachablePoints) {
    Land land = GapLand();
    const std::vector<Vector3> points = {{15, 0, 0}, {2, 0, 0}, {0, 0, 40}, {-4, 0, 4}};
    float length = 0;
    EXPECT_EQ(NavMesh::FindNearestByPath({0, 0, 0}, points, NavMesh::AllAreas, &length), 1);
    EXPECT_NEAR(length, 2, 0.1f);
    EXPECT_EQ(NavMesh::FindFurthestByPath({0, 0, 0}, points, NavMesh::AllAreas, &length), 0);
    EXPECT_NEAR(length, 15, 0.2f);
    land.link->SetActivated(false);
    EXPECT_EQ(NavMesh::FindFurthestByPath({0, 0, 0}, points, NavMesh::AllAreas), 3)
        << "beyond the gap is out";
    // An empty list gives -1 and sets the length to 0, overwriting the value left by the earlier
    // call.
    EXPECT_EQ(NavMesh::FindNearestByPath({0, 0, 0}, {}, NavMesh::AllAreas, &length), -1);
    EXPECT_EQ(length, 0);
}

// The modifier and the obstacle are added before the first step, so the first bake already takes
// them in.
TEST_F(NavTest, ModifiersAndObstaclesShapeTheBake) {
    Land land = GapLand();
    // The far slab becomes "Jump" area; a box obstacle on the near slab cuts out its middle.
    auto* mod = land.root->transform()->Find("Far")->gameObject()->AddComponent<NavMeshModifier>();
    mod->overrideArea = true;
    mod->area = NavMesh::JumpArea;
    GameObject* block = GameObject::Create("Block");
    block->transform()->SetParent(land.root->transform(), false);
    auto* obstacle = block->AddComponent<NavMeshObstacle>();
    // The box reaches 1 m from the origin on each side, further than the 0.5 search radius, so no
    // mesh is found there.
    obstacle->size = {2, 2, 2};
    loop.Step();
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({14, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << NavMesh::JumpArea);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas)) << "cut out";

    // Switching the obstacle off has to queue a new bake by itself; nothing else asks for one
    // before the next step.
    obstacle->SetEnabled(false);
    loop.Step();
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas))
        << "re-baked without the cut";
}

TEST_F(NavTest, ALandWithNothingWalkableLogsOneLineAndOthersStillNavigate) {
    LogCapture log;
    GapLand("Good Land");
    GameObject* broken = GameObject::Create("Broken Land");
    broken->AddComponent<NavMeshSurface>();
    auto* trigger = Slab(broken, "Zone", {50, 0, 0}, {4, 4, 4});
    // A trigger does not count as ground, which leaves this land with a surface component but
    // nothing to bake.
    trigger->SetIsTrigger(true);
    // Several steps with a single error expected: a failed bake must not be tried and logged again
    // each frame.
    loop.Run(5);
    EXPECT_EQ(log.Count("no walkable surface", LogType::Error), 1);
    EXPECT_EQ(log.Count("'Broken Land'", LogType::Error), 1);
    EXPECT_FALSE(broken->GetComponent<NavMeshSurface>()->hasData());
    EXPECT_FALSE(broken->GetComponent<NavMeshSurface>()->lastError().empty());
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {15, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // An explicit build reports the failure through its status, and the text names the land so
    // that the author can find it.
    const Status again = broken->GetComponent<NavMeshSurface>()->BuildNavMesh();
    EXPECT_FALSE(again.ok());
    EXPECT_NE(again.error().find("Broken Land"), std::string::npos);
}

// Link errors wait for a grace period, because the missing end may belong to a land that arrives
// later. The test looks shortly before the limit, shortly after it, and once more a second later.
TEST_F(NavTest, ALinkEndOffTheMeshLogsOnceAfterTheDelayAndTheLandStillPlays) {
    LogCapture log;
    Land land = GapLand();
    GameObject* stray = GameObject::Create("Stray Link");
    stray->transform()->SetParent(land.root->transform(), false);
    auto* bad = stray->AddComponent<NavMeshLink>();
    bad->SetStartPoint({-2, 0, 0});
    bad->SetEndPoint({-2, 0, 30});
    // Turns the delay in seconds into steps at 60 per second; the margins of 10 steps before and
    // 20 after absorb rounding.
    const int frames = static_cast<int>(NavMeshLink::kLinkErrorDelay * 60);
    loop.Run(frames - 10);
    EXPECT_EQ(log.Count("navigation link", LogType::Error), 0) << "another land may still be loading";
    loop.Run(30);
    EXPECT_EQ(log.Count("navigation link left out, its end is off the mesh", LogType::Error), 1);
    EXPECT_EQ(log.Count("'Land 1', object 'Stray Link'", LogType::Error), 1);
    loop.Run(60);
    EXPECT_EQ(log.Count("navigation link", LogType::Error), 1) << "once";
    EXPECT_FALSE(bad->isConnected());
    // One bad link must not take the land's other links with it.
    EXPECT_TRUE(land.link->isConnected());
}

// The end at (22,2,0) hangs in the air until the second land comes. That slab spans x 21 to 33
// with its top at height 2, so the end then lies 1 m inside its edge, clear of the 0.5 lost to
// erosion.
TEST_F(NavTest, ALinkToALandThatLoadsLaterJoinsWhenItArrives) {
    LogCapture log;
    Land first = GapLand("Land 1");
    GameObject* jump = GameObject::Create("To Land 2");
    jump->transform()->SetParent(first.root->transform(), false);
    auto* link = jump->AddComponent<NavMeshLink>();
    link->SetStartPoint({16, 0, 0});
    link->SetEndPoint({22, 2, 0});
    loop.Run(30);
    EXPECT_FALSE(link->isConnected());
    GameObject* second = GameObject::Create("Land 2");
    second->AddComponent<NavMeshSurface>();
    Slab(second, "Slab", {27, 1.5f, 0}, {12, 1, 10});
    loop.Run(2);
    EXPECT_TRUE(link->isConnected());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {28, 2, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // Runs on for three more seconds to show that the wait begun while the end was missing does
    // not turn into a late error.
    loop.Run(180);
    EXPECT_EQ(log.Count("navigation link", LogType::Error), 0);
}

TEST_F(NavTest, ASurfaceSwitchedOffLeavesTheMeshAndComesBackWithoutABake) {
    Land land = GapLand();
    loop.Step();
    const int tiles = NavMesh::TileCount();
    ASSERT_GT(tiles, 0);
    // Time every bake would take: a re-added surface reports the same figure (no new bake).
    const double bakedMs = land.surface->lastBakeMilliseconds();
    // Disabling removes the tiles within the call but keeps the baked data, which is what lets the
    // surface return without baking.
    land.surface->SetEnabled(false);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(NavMesh::TileCount(), 0);
    EXPECT_TRUE(land.surface->hasData());
    land.surface->SetEnabled(true);
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
    // The same number of tiles as before shows that the whole land came back, not just the spot
    // sampled above.
    EXPECT_EQ(NavMesh::TileCount(), tiles);
    EXPECT_EQ(land.surface->lastBakeMilliseconds(), bakedMs);
    EXPECT_TRUE(land.link->isConnected()) << "its links join again";

    // A land moved after its bake bakes again where it now is.
    land.root->transform()->SetPosition({0, 5, 0});
    loop.Step();
    EXPECT_TRUE(NavMesh::SamplePosition({0, 5, 0}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_TRUE(land.link->isConnected());
}

// Destroying the root must take the tiles out of the shared mesh, or paths would lead over ground
// that is gone. A new land in the same place then works like the first, link included.
TEST_F(NavTest, TheMeshLeavesWithItsLand) {
    Land land = GapLand();
    loop.Step();
    ASSERT_GT(NavMesh::TileCount(), 0);
    Object::Destroy(land.root);
    loop.Step();
    EXPECT_EQ(NavMesh::TileCount(), 0);
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({-3, 0, 0}, {3, 0, 0}, NavMesh::AllAreas, path));
    GapLand("Land 1 again");
    loop.Step();
    EXPECT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {15, 0, 0}, NavMesh::AllAreas, path));
}

// Both lands cover the same x and z and differ by 6 m in height, so their tiles compete for the
// same cells. Sampling 0.3 above each ground must find that land's own level.
TEST_F(NavTest, StackedLandsShareTheirTileCellsAndAreCosted) {
    GapLand("Low");
    GapLand("High", {0, 6, 0});
    loop.Step();
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 6.3f, 0}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 6, 0.2f);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0.3f, 0}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0, 0.2f);
    NavMesh::SetAreaCost(NavMesh::JumpArea, 3);
    EXPECT_EQ(NavMesh::GetAreaCost(NavMesh::JumpArea), 3);
    // Costs below 1 are raised to 1 without failing, so what is read back can differ from what was
    // set.
    NavMesh::SetAreaCost(NavMesh::JumpArea, 0.2f);
    EXPECT_EQ(NavMesh::GetAreaCost(NavMesh::JumpArea), 1) << "raised to 1";
    LogCapture log;
    // The count is one past the last valid area, the smallest index that must be refused.
    NavMesh::SetAreaCost(NavMesh::kAreaCount, 2);
    EXPECT_EQ(log.Count("out of range", LogType::Error), 1);
}

// Link lines are coloured by state: green while the link is on, red once it is switched off.
TEST_F(NavTest, DebugLinesShowTheMeshAndTheLinkBySwitch) {
    Land land = GapLand();
    loop.Step();
    std::vector<DebugLine> lines;
    NavMeshDebugDraw::CollectLines(lines);
    auto count = [&](const Color& c) {
        int n = 0;
        for (const DebugLine& l : lines) n += l.color == c ? 1 : 0;
        return n;
    };
    EXPECT_GT(lines.size(), 8u);
    EXPECT_GT(count(Color::green()), 0);
    EXPECT_EQ(count(Color::red()), 0);
    land.link->SetActivated(false);
    // Reuses the filled list. No green may remain, so collecting has to replace the old lines, not
    // append to them.
    NavMeshDebugDraw::CollectLines(lines);
    EXPECT_EQ(count(Color::green()), 0);
    EXPECT_GT(count(Color::red()), 0);
    EXPECT_FALSE(NavMeshDebugDraw::enabled());
    NavMeshDebugDraw::Toggle();
    EXPECT_TRUE(NavMeshDebugDraw::enabled());
}

TEST_F(NavTest, ATemplateAuthorsItsSurfaceSettingsAndLinks) {
    // The template names its components by class, so the collider type must be registered before
    // the land is built from it.
    RegisterPhysicsTypes();
    std::string error;
    auto tmpl = Template::Parse(R"({"template": {"name": "Authored Land", "components": [
          {"class": "NavMeshSurface", "fields": {"defaultArea": 2, "buildSettings": {"agentRadius": 0.3}}}],
        "children": [
          {"name": "Near", "localPosition": [0, -0.5, 0],
           "components": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
          {"name": "Far", "localPosition": [14, -0.5, 0],
           "components": [{"class": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
          {"name": "Jump", "components": [{"class": "NavMeshLink", "fields": {
             "startPoint": [4, 0, 0], "endPoint": [10, 0, 0], "area": 2, "activated": false}}]}]}})",
                                "Inline", &error);
    ASSERT_TRUE(tmpl) << error;
    GameObject* land = Instantiate(tmpl, {0, 3, 0}, Quaternion::identity());
    loop.Step();
    NavMeshHit hit;
    // The near slab ends at x 5, and the authored radius of 0.3 puts the edge at 4.7; the default
    // of 0.5 would put it at 4.5, outside the tolerance. The far slab's edge at 9.3 is beyond the
    // 2 m search.
    ASSERT_TRUE(NavMesh::SamplePosition({6, 3, 0}, hit, 2, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 4.7f, 0.15f) << "the authored radius, not the default 0.5";
    EXPECT_EQ(hit.mask, 1 << NavMesh::JumpArea);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 3, 0}, {15, 3, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial) << "the link is authored switched off";
    // The link was built from the template in its off state and must still be there to switch on,
    // with no new bake or step in between.
    land->GetComponentInChildren<NavMeshLink>()->SetActivated(true);
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 3, 0}, {15, 3, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavTest, LinksAcrossATileBorderJoinBothTiles) {
    // Shifted by 6 m the link runs from x 10 to 16, over the tile border at 12.8.
    GapLand("Shifted", {6, 0, 0});
    loop.Step();
    NavMeshPath path;
    // The usual start and target, -3 and 15, moved by the same 6 m. Both directions are tried
    // because the link's two ends lie in different tiles.
    ASSERT_TRUE(NavMesh::CalculatePath({3, 0, 0}, {21, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(NavMesh::CalculatePath({21, 0, 0}, {3, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete) << "bidirectional";
}

// Templates refer to components by these names, so a class that is renamed or not registered fails
// here instead of when content loads.
TEST_F(NavTest, ContentNamesEveryNavigationComponent) {
    for (const char* name :
         {"NavMeshSurface", "NavMeshLink", "NavMeshAgent", "NavMeshObstacle", "NavMeshModifier"})
        EXPECT_TRUE(TypeRegistry::IsComponentClass(name)) << name;
}

}  // namespace
