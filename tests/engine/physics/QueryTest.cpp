// Ray, sphere and overlap queries: layer masks and trigger interaction, hit details, overlap at
// the start of a sphere cast, transforms moved since the last step, single-collider queries,
// closest points, bounds, mesh colliders, and casts that skip colliders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/physics/ColliderFilter.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RaycastHit.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physicstest::PhysicsTest;
using ::testing::ElementsAre;

namespace {

std::string NameOf(const RaycastHit& hit) {
    return hit.collider() ? hit.collider()->name() : "none";
}
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->name());
    return out;
}

class QueryTest : public PhysicsTest {
protected:
    // A column of flat boxes under the query origin (0, 10, 0), top down: Hidden (Ignore Raycast)
    // at 6, Wall (game layer "Wall") at 4, the trigger Zone at 2, the Ground at 0.
    QueryTest() {
        LayerMask::SetLayerName(8, "Wall");
        Ground();
        Box("Zone", {0, 2, 0}, {2, 1, 2})->SetIsTrigger(true);
        Box("Wall", {0, 4, 0}, {2, 0.5f, 2})->gameObject()->SetLayer(8);
        Box("Hidden", {0, 6, 0}, {2, 0.5f, 2})->gameObject()->SetLayer(2);
    }
};

TEST_F(QueryTest, MasksAndTriggerInteractionChooseWhatAColumnQueryHits) {
    struct Case {
        const char* name;
        int mask;
        QueryTriggerInteraction qti;
        bool globalHitsTriggers;
        const char* hit;
        float rayDistance;  // the sphere (radius 0.5) stops 0.5 earlier
    };
    const int wall = LayerMask::GetMask("Wall");
    const Case cases[] = {
        {"default layers skip Ignore Raycast", Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal, true, "Wall", 5.75f},
        {"all layers", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, "Hidden", 3.75f},
        {"Default layer hits the trigger", 1, QueryTriggerInteraction::UseGlobal, true, "Zone", 7.5f},
        {"Ignore skips triggers", 1, QueryTriggerInteraction::Ignore, true, "Ground", 10.0f},
        {"global setting off", 1, QueryTriggerInteraction::UseGlobal, false, "Ground", 10.0f},
        {"Collide overrides the setting", 1, QueryTriggerInteraction::Collide, false, "Zone", 7.5f},
        {"game layer by name", wall, QueryTriggerInteraction::UseGlobal, true, "Wall", 5.75f},
        {"empty layer", 1 << 5, QueryTriggerInteraction::UseGlobal, true, "none", 0.0f},
    };
    const Vector3 origin(0, 10, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit ray, sphere;
        const bool rayHit = Physics::Raycast(origin, Vector3::down(), ray, Mathf::Infinity, c.mask, c.qti);
        const bool sphereHit = Physics::SphereCast(origin, 0.5f, Vector3::down(), sphere, 100, c.mask, c.qti);
        EXPECT_EQ(NameOf(ray), c.hit);
        EXPECT_EQ(NameOf(sphere), c.hit);
        EXPECT_EQ(rayHit, std::string(c.hit) != "none");
        EXPECT_EQ(sphereHit, rayHit);
        if (rayHit) {
            EXPECT_NEAR(ray.distance(), c.rayDistance, 1e-3f);
            EXPECT_NEAR(sphere.distance(), c.rayDistance - 0.5f, 2e-3f);
            EXPECT_LT(Vector3::Distance(ray.normal(), Vector3::up()), 1e-4f);
            EXPECT_LT(Vector3::Distance(sphere.normal(), Vector3::up()), 1e-3f);
            EXPECT_NEAR(sphere.point().y, 10.0f - c.rayDistance, 2e-3f);
        }
        const std::vector<Collider*> inZone = Physics::OverlapSphere({0.5f, 2, 0}, 0.2f, c.mask, c.qti);
        const bool zoneListed =
            c.mask & 1 && (c.qti == QueryTriggerInteraction::Collide ||
                           (c.qti == QueryTriggerInteraction::UseGlobal && c.globalHitsTriggers));
        EXPECT_EQ(Names(inZone), zoneListed ? std::vector<std::string>{"Zone"} : std::vector<std::string>{});
        EXPECT_EQ(Physics::CheckSphere({0.5f, 2, 0}, 0.2f, c.mask, c.qti), zoneListed);
    }
}

TEST_F(QueryTest, HitsReportPointNormalDistanceAndTheColliderWithItsBody) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 3, 2}, {0, -2, 0}, hit));  // the direction need not be unit length
    EXPECT_LT(Vector3::Distance(hit.point(), {5, 0, 2}), 1e-4f);
    EXPECT_NEAR(hit.distance(), 3.0f, 1e-4f);
    EXPECT_EQ(NameOf(hit), "Ground");
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.transform(), hit.collider()->transform());

    // A slanted ray onto a body's child collider: the transform reported is the body's.
    GameObject* cart = Object("Cart", {-5, 1, 0});
    Rigidbody* cartBody = cart->AddComponent<Rigidbody>();
    cartBody->SetIsKinematic(true);
    GameObject* side = Object("Side", {-5, 1, 1});
    side->transform()->SetParent(cart->transform());
    side->AddComponent<BoxCollider>();
    ASSERT_TRUE(Physics::Raycast({-5, 1, 5}, {0, 0, -1}, hit));
    EXPECT_EQ(NameOf(hit), "Side");
    EXPECT_EQ(hit.rigidbody(), cartBody);
    EXPECT_EQ(hit.transform(), cart->transform());
    EXPECT_NEAR(hit.distance(), 3.5f, 1e-4f);
    EXPECT_LT(Vector3::Distance(hit.normal(), Vector3::forward()), 1e-4f);

    // Linecast covers the segment only.
    EXPECT_FALSE(Physics::Linecast({5, 3, 2}, {5, 0.5f, 2}));
    EXPECT_TRUE(Physics::Linecast({5, 3, 2}, {5, -0.5f, 2}));
}

TEST_F(QueryTest, QueriesStartingInsideAShape) {
    // A ray from inside the Wall does not hit it: the first hit below is the trigger zone.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 4, 0}, Vector3::down(), hit));
    EXPECT_EQ(NameOf(hit), "Zone");
    // A sphere that starts overlapping the Wall reports it at distance 0, point zero, normal -dir.
    ASSERT_TRUE(Physics::SphereCast({0, 4.6f, 0}, 0.5f, Vector3::down(), hit, 10));
    EXPECT_EQ(NameOf(hit), "Wall");
    EXPECT_EQ(hit.distance(), 0.0f);
    EXPECT_EQ(hit.point(), Vector3::zero());
    EXPECT_LT(Vector3::Distance(hit.normal(), Vector3::up()), 1e-5f);
    // Cast all: the overlapped one at 0, then the others in order, each once.
    const std::vector<RaycastHit> all = Physics::SphereCastAll({0, 4.6f, 0}, 0.5f, Vector3::down(), 10);
    std::vector<std::string> names;
    for (const RaycastHit& h : all) names.push_back(NameOf(h));
    EXPECT_THAT(names, ElementsAre("Wall", "Zone", "Ground"));
}

// Skips the colliders named in a list, and counts how often it was asked.
class NameFilter final : public ColliderFilter {
public:
    std::vector<std::string> names;
    mutable int asked = 0;
    bool Skips(const Collider& c) const override {
        ++asked;
        return std::find(names.begin(), names.end(), c.name()) != names.end();
    }
};

TEST_F(QueryTest, SkippedCollidersAreNotThereForTheNearestSphereCast) {
    // A kinematic cart beside the column: a roof (top at 7.5) over a seat (top at 5.5), one body.
    GameObject* cart = Object("Cart", {10, 5, 0});
    Body(cart->AddComponent<BoxCollider>(), true);
    cart->GetComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    Box("Seat", {10, 5, 0})->transform()->SetParent(cart->transform());
    Box("Roof", {10, 7, 0})->transform()->SetParent(cart->transform());
    struct Case {
        const char* name;
        Vector3 origin;
        std::vector<std::string> skipped;
        const char* hit;
        float distance;
    };
    const Case cases[] = {
        {"nothing skipped: starts in the Wall", {0, 4.6f, 0}, {}, "Wall", 0},
        {"the overlapped Wall skipped: the trigger below", {0, 4.6f, 0}, {"Wall"}, "Zone", 1.6f},
        {"Wall and Zone skipped", {0, 4.6f, 0}, {"Wall", "Zone"}, "Ground", 4.1f},
        {"a body's top collider", {10, 10, 0}, {}, "Roof", 2.0f},
        {"its top collider skipped: the one under it", {10, 10, 0}, {"Roof"}, "Seat", 4.0f},
        {"starting inside the skipped one", {10, 7, 0}, {"Roof"}, "Seat", 1.0f},
        {"every collider of the body skipped", {10, 10, 0}, {"Roof", "Seat", "Cart"}, "Ground", 9.5f},
        {"everything skipped", {10, 10, 0}, {"Roof", "Seat", "Cart", "Ground"}, "none", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameFilter skip;
        skip.names = c.skipped;
        RaycastHit hit;
        const bool found =
            Physics::SphereCast(c.origin, 0.5f, Vector3::down(), hit, 100, Physics::DefaultRaycastLayers,
                                QueryTriggerInteraction::UseGlobal, skip);
        EXPECT_EQ(found, std::string(c.hit) != "none");
        EXPECT_EQ(NameOf(hit), c.hit);
        if (found) {
            EXPECT_NEAR(hit.distance(), c.distance, 2e-3f);
        }
        EXPECT_GT(skip.asked, 0);
        // The same as the nearest of all hits once the skipped ones are dropped.
        const char* nearest = "none";
        for (const RaycastHit& h : Physics::SphereCastAll(c.origin, 0.5f, Vector3::down(), 100)) {
            if (skip.Skips(*h.collider())) continue;
            nearest = h.collider()->name().c_str();
            EXPECT_NEAR(h.distance(), hit.distance(), 2e-3f);
            break;
        }
        EXPECT_STREQ(nearest, c.hit);
    }
    // A zero radius is a ray, skipping the same way.
    NameFilter roof;
    roof.names = {"Roof"};
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({10, 10, 0}, 0, Vector3::down(), hit, 100, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::UseGlobal, roof));
    EXPECT_EQ(NameOf(hit), "Seat");
    EXPECT_NEAR(hit.distance(), 4.5f, 1e-3f);
}

TEST_F(QueryTest, RaycastAllListsEveryColliderOnceNearestFirst) {
    std::vector<RaycastHit> hits;
    EXPECT_EQ(
        Physics::RaycastNonAlloc({0, 10, 0}, Vector3::down(), hits, Mathf::Infinity, Physics::AllLayers), 4);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(NameOf(h));
    EXPECT_THAT(names, ElementsAre("Hidden", "Wall", "Zone", "Ground"));
    EXPECT_THAT(Physics::RaycastAll({0, 10, 0}, Vector3::down(), 6.0f).size(), 1u);  // the Wall only
}

TEST_F(QueryTest, QueriesSeeTransformAndLayerChangesMadeSinceTheLastStep) {
    BoxCollider* wall = nullptr;
    for (Collider* c : Physics::OverlapSphere({0, 4, 0}, 0.1f)) wall = dynamic_cast<BoxCollider*>(c);
    ASSERT_NE(wall, nullptr);
    wall->transform()->SetPosition({0, 8, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(NameOf(hit), "Wall");
    EXPECT_NEAR(hit.distance(), 1.75f, 1e-4f);
    // What a ground sensor does to skip its own collider: a layer change just for the query.
    wall->gameObject()->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(NameOf(hit), "Ground");
    // Scale is followed too.
    wall->transform()->SetLocalScale({1, 4, 1});
    EXPECT_NEAR(wall->bounds().size().y, 2.0f, 1e-4f);
}

TEST_F(QueryTest, ColliderQueriesLookAtThatColliderAlone) {
    auto* ball = Sphere("Ball", {3, 1, 0}, 1);
    RaycastHit hit;
    // Ignore Raycast, triggers and other colliders do not matter.
    ball->gameObject()->SetLayer(2);
    ASSERT_TRUE(ball->Raycast(Ray({3, 10, 0}, Vector3::down()), hit, 100));
    EXPECT_NEAR(hit.distance(), 8.0f, 1e-3f);
    EXPECT_EQ(hit.collider(), ball);
    EXPECT_FALSE(ball->Raycast(Ray({3, 10, 0}, Vector3::down()), hit, 7.5f));
    EXPECT_FALSE(ball->Raycast(Ray({3, 10, 0}, Vector3::up()), hit, 100));

    struct Case {
        Vector3 from, closest;
    };
    for (const Case& c :
         {Case{{3, 5, 0}, {3, 2, 0}}, Case{{3, 1.2f, 0}, {3, 1.2f, 0}}, Case{{6, 1, 0}, {4, 1, 0}}}) {
        EXPECT_LT(Vector3::Distance(ball->ClosestPoint(c.from), c.closest), 1e-4f);
    }
    auto* capsule = Object("Capsule", {-3, 2, 0})->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);  // lying along x: ends at x = -4 and -2
    EXPECT_LT(Vector3::Distance(capsule->ClosestPoint({-10, 2, 0}), {-4, 2, 0}), 1e-4f);
    EXPECT_LT(Vector3::Distance(capsule->ClosestPoint({-3, 9, 0}), {-3, 2.5f, 0}), 1e-4f);
    BoxCollider* turned = Box("Turned", {0, 20, 0}, {2, 2, 2});
    turned->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    EXPECT_NEAR(turned->bounds().size().x, 2.0f * std::sqrt(2.0f), 1e-4f);
    EXPECT_LT(Vector3::Distance(turned->ClosestPoint({10, 20, 0}), {std::sqrt(2.0f), 20, 0}), 1e-4f);
    turned->SetEnabled(false);
    EXPECT_EQ(turned->bounds().size(), Vector3::zero());
    EXPECT_FALSE(turned->Raycast(Ray({0, 30, 0}, Vector3::down()), hit, 100));
}

TEST_F(QueryTest, MeshCollidersCollideAndAnswerQueries) {
    // A 10 x 10 quad at y = -2 (two triangles) and a convex unit cube from its eight corners.
    auto* quad = Object("Quad", {20, -2, 0})->AddComponent<MeshCollider>();
    quad->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({21, 5, 3}, Vector3::down(), hit));
    EXPECT_EQ(NameOf(hit), "Quad");
    EXPECT_NEAR(hit.distance(), 7.0f, 1e-4f);
    EXPECT_TRUE(hit.triangleIndex() == 0 || hit.triangleIndex() == 1);
    EXPECT_LT(Vector3::Distance(quad->ClosestPoint({21, 3, 3}), {21, -2, 3}), 1e-4f);

    auto* ball = Sphere("Ball", {20, 0, 0});
    Body(ball);
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    auto* cube = Object("Cube", {23, 0, 0})->AddComponent<MeshCollider>();
    cube->SetConvex(true);
    cube->SetMesh(corners, {});
    Body(cube);
    Steps(100);
    EXPECT_NEAR(ball->transform()->position().y, -1.5f, 0.02f);
    EXPECT_NEAR(cube->transform()->position().y, -1.5f, 0.03f);
    EXPECT_LT(Vector3::Distance(cube->ClosestPoint({23, 5, 0}), {23, -1.0f, 0}), 0.03f);

    // Bad geometry: one error line and no shape, never a crash.
    LogCapture log;
    auto* broken = Object("Broken", {0, 50, 0})->AddComponent<MeshCollider>();
    broken->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7});
    Steps(5);
    EXPECT_EQ(log.Count("MeshCollider of 'Broken' has no shape", LogType::Error), 1);
    EXPECT_FALSE(Physics::Raycast({0, 55, 0}, Vector3::down(), hit, 6));
}

}  // namespace
