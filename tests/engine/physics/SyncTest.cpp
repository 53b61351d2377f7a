// What the world must notice between queries and steps now that it only visits what changed:
// moves through ancestors, moves between two queries of one step, moves made while out of the
// world, destroyed transforms that had moved, and hierarchy changes that hand a collider to
// another body.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/RaycastHit.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

class SyncTest : public PhysicsTest {
protected:
    SyncTest() { Physics::SetAutoSimulation(false); }

    // The name of what a ray straight down from (x, 20, z) hits first, or "none".
    static std::string Below(float x, float z = 0) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 20, z}, Vector3::down(), hit, 40)) return "none";
        return hit.collider()->name();
    }
    static float HeightBelow(float x, float z = 0) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 20, z}, Vector3::down(), hit, 40)) return -1;
        return hit.point().y;
    }
    static bool Listed(const Transform* t) {
        const auto& moved = Transform::movedWatched();
        return std::find(moved.begin(), moved.end(), t) != moved.end();
    }
};

TEST_F(SyncTest, QueriesSeeEveryMoveMadeSinceTheLastQuery) {
    // Two levels of plain parents above a static tile: moving the top one carries the tile.
    GameObject* top = Object("Top", {0, 0, 0});
    GameObject* middle = Object("Middle", {0, 0, 0});
    middle->transform()->SetParent(top->transform(), false);
    BoxCollider* tile = Box("Tile", {0, 1, 0}, {2, 0.5f, 2});
    tile->transform()->SetParent(middle->transform(), false);
    EXPECT_EQ(Below(0), "Tile");
    EXPECT_EQ(Below(5), "none");

    top->transform()->SetPosition({5, 0, 0});
    EXPECT_EQ(Below(0), "none");
    EXPECT_EQ(Below(5), "Tile");
    // The middle level raised: the second query of the same step sees it too.
    middle->transform()->SetLocalPosition({0, 2, 0});
    EXPECT_NEAR(HeightBelow(5), 3.25f, 1e-4f);
    // And a resize alone, with no move, between two queries.
    tile->SetSize({2, 1.5f, 2});
    EXPECT_NEAR(HeightBelow(5), 3.75f, 1e-4f);
    // Back and forth between queries with nothing stepped in between.
    top->transform()->SetPosition({-5, 0, 0});
    EXPECT_EQ(Below(5), "none");
    top->transform()->SetPosition({5, 0, 0});
    EXPECT_EQ(Below(5), "Tile");
}

TEST_F(SyncTest, MovesWhileOutOfTheWorldAreSeenWhenTheColliderComesBack) {
    struct Case {
        const char* name;
        void (*leave)(BoxCollider*);
        void (*back)(BoxCollider*);
    };
    const Case cases[] = {
        {"collider disabled", [](BoxCollider* c) { c->SetEnabled(false); },
         [](BoxCollider* c) { c->SetEnabled(true); }},
        {"object deactivated", [](BoxCollider* c) { c->gameObject()->SetActive(false); },
         [](BoxCollider* c) { c->gameObject()->SetActive(true); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* parent = Object("Parent", {0, 0, 0});
        BoxCollider* tile = Box("Tile", {0, 1, 0}, {2, 0.5f, 2});
        tile->transform()->SetParent(parent->transform(), false);
        EXPECT_EQ(Below(0), "Tile");
        k.leave(tile);
        EXPECT_EQ(Below(0), "none");
        // One move of its own, one through the parent, and a query in between.
        tile->transform()->SetLocalPosition({0, 1, 3});
        EXPECT_EQ(Below(0, 3), "none");
        parent->transform()->SetPosition({4, 0, 0});
        k.back(tile);
        EXPECT_EQ(Below(0), "none");
        EXPECT_EQ(Below(0, 3), "none");
        EXPECT_EQ(Below(4, 3), "Tile");
        // Still followed after coming back.
        parent->transform()->SetPosition({6, 0, 0});
        EXPECT_EQ(Below(6, 3), "Tile");
        Object::DestroyImmediate(parent);
    }
}

TEST_F(SyncTest, ATransformDestroyedAfterItMovedLeavesTheMovedList) {
    BoxCollider* doomed = Box("Doomed", {0, 1, 0}, {2, 0.5f, 2});
    BoxCollider* kept = Box("Kept", {10, 1, 0}, {2, 0.5f, 2});
    GameObject* child = Object("Child", {5, 1, 0});
    child->AddComponent<SphereCollider>();
    child->transform()->SetParent(doomed->transform());
    EXPECT_EQ(Below(0), "Doomed");

    doomed->transform()->SetPosition({0, 2, 0});  // the child moves along
    kept->transform()->SetPosition({12, 1, 0});
    GameObject* holder = Object("Holder", {0, 0, 0});
    doomed->transform()->SetParent(holder->transform());  // and on the reparented list too
    Transform* doomedTransform = doomed->transform();
    Transform* childTransform = child->transform();
    const auto& reparented = Transform::reparented();
    ASSERT_TRUE(Listed(doomedTransform));
    ASSERT_TRUE(Listed(childTransform));
    ASSERT_NE(std::find(reparented.begin(), reparented.end(), doomedTransform), reparented.end());
    Object::DestroyImmediate(doomed->gameObject());
    EXPECT_FALSE(Listed(doomedTransform));
    EXPECT_FALSE(Listed(childTransform));
    EXPECT_EQ(std::find(reparented.begin(), reparented.end(), doomedTransform), reparented.end());
    EXPECT_TRUE(Listed(kept->transform()));
    // The next query syncs what is left and nothing else.
    EXPECT_EQ(Below(0), "none");
    EXPECT_EQ(Below(12), "Kept");
    EXPECT_TRUE(Transform::movedWatched().empty());
    EXPECT_TRUE(reparented.empty());
    Steps(1);
}

TEST_F(SyncTest, HierarchyChangesHandCollidersToTheBodyAboveThem) {
    // Each case starts from a static Tile under a plain Holder, and a body Cart elsewhere; it
    // changes the hierarchy, then asks who owns the Tile at once (before any sync) and after a
    // query.
    struct Case {
        const char* name;
        void (*change)(GameObject* holder, BoxCollider* tile, Rigidbody* cart);
        bool ownedByCart;
    };
    const Case cases[] = {
        {"tile reparented under the body",
         [](GameObject*, BoxCollider* tile, Rigidbody* cart) {
             tile->transform()->SetParent(cart->transform());
         },
         true},
        {"its parent reparented under the body",
         [](GameObject* holder, BoxCollider*, Rigidbody* cart) {
             holder->transform()->SetParent(cart->transform());
         },
         true},
        {"a body added on its parent",
         [](GameObject* holder, BoxCollider*, Rigidbody*) { holder->AddComponent<Rigidbody>(); }, false},
        {"moved under the body, then away again",
         [](GameObject*, BoxCollider* tile, Rigidbody* cart) {
             tile->transform()->SetParent(cart->transform());
             (void)Below(0);
             tile->transform()->SetParent(nullptr);
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* holder = Object("Holder", {0, 0, 0});
        BoxCollider* tile = Box("Tile", {0, 5, 0}, {2, 0.5f, 2});
        tile->transform()->SetParent(holder->transform());
        GameObject* cartObject = Object("Cart", {20, 5, 0});
        cartObject->AddComponent<SphereCollider>();
        Rigidbody* cart = cartObject->AddComponent<Rigidbody>();
        cart->SetUseGravity(false);
        EXPECT_EQ(Below(0), "Tile");
        EXPECT_EQ(tile->attachedRigidbody(), nullptr);

        k.change(holder, tile, cart);
        Rigidbody* expected = k.ownedByCart ? cart : holder->GetComponent<Rigidbody>();
        EXPECT_EQ(tile->attachedRigidbody(), expected);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit, 40));
        EXPECT_EQ(hit.collider(), tile);
        EXPECT_EQ(hit.rigidbody(), expected);
        EXPECT_EQ(tile->attachedRigidbody(), expected);
        // What the world itself resolved: the tile's volume pulls its owner's centre of mass
        // towards it (20 m from the cart's own sphere, 5 m above the holder); a static tile
        // pulls nothing.
        if (k.ownedByCart) {
            EXPECT_LT(cart->centerOfMass().x, -10.0f);
        } else {
            EXPECT_NEAR(cart->centerOfMass().magnitude(), 0.0f, 1e-4f);
        }
        if (expected && expected != cart) {
            EXPECT_NEAR(expected->centerOfMass().y, 5.0f, 1e-3f);
        }

        // The owner carries the tile: moved by velocity over one step, it goes along; a static
        // tile stays where it was.
        if (expected) {
            expected->SetUseGravity(false);
            expected->SetVelocity({0, 0, 150});
        }
        Physics::Simulate(0.02f);
        const Vector3 at = tile->transform()->position();
        EXPECT_NEAR(at.z, expected ? 3.0f : 0.0f, 1e-3f);
        EXPECT_EQ(Below(at.x, at.z), "Tile");
        if (expected) {
            EXPECT_EQ(Below(at.x, 0), "none");
        }

        tile->transform()->SetParent(holder->transform());
        Object::DestroyImmediate(holder);
        Object::DestroyImmediate(cartObject);
    }
}

TEST_F(SyncTest, AChildMovedBeforeItsBodyInOneStepKeepsItsPlaceInTheBody) {
    GameObject* cartObject = Object("Cart", {0, 5, 0});
    cartObject->AddComponent<SphereCollider>()->SetRadius(0.25f);
    Rigidbody* cart = cartObject->AddComponent<Rigidbody>();
    cart->SetUseGravity(false);
    BoxCollider* deck = Box("Deck", {0, 0, 0}, {2, 0.5f, 2});
    deck->transform()->SetParent(cartObject->transform(), false);
    Steps(1);
    ASSERT_EQ(deck->attachedRigidbody(), cart);

    // The child first, then the body: the child's offset in the compound must be taken against
    // the body's new pose.
    deck->transform()->SetLocalPosition({3, 0, 0});
    cartObject->transform()->SetPosition({10, 5, 0});
    EXPECT_NEAR(HeightBelow(13), 5.25f, 1e-4f);
    EXPECT_EQ(Below(3), "none");
    cart->SetVelocity({0, 0, 50});
    Physics::Simulate(0.02f);
    EXPECT_NEAR(deck->transform()->position().x, 13.0f, 1e-3f);
    EXPECT_NEAR(deck->transform()->position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(HeightBelow(13, 1), 5.25f, 1e-4f);
}

}  // namespace
