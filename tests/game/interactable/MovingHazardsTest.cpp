// Hazards that move and zones that push, stepped through real physics: the moving platform's
// waypoint order, its riders and its wait for a rider; steady currents; telegates; spinning
// pieces on their clocks; vehicles that carry the player along their path.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Tweens.h"
#include "game/interactable/MovingPlatform.h"
#include "game/interactable/RotatingObject.h"
#include "game/interactable/Swiper.h"
#include "game/interactable/Telegate.h"
#include "game/interactable/TriggerArea.h"
#include "game/interactable/Vehicle.h"
#include "game/interactable/WaterFlow.h"
#include "game/interactable/WindZoneArea.h"
#include "game/player/Teleport.h"
#include "tests/support/GameTestWorld.h"

namespace obstacle_test {

using engine::Vector3;
using testsupport::kStep;
using testsupport::VelocityHolder;
namespace {

// Builds moving pieces in code, steps them through physics frames and compares what the transforms
// did with hand-computed results. Most tests set a piece's public fields right after creating it
// and before the first step, then advance the shared loop by kStep and read positions, parents or
// area contents. Platform and its waypoints come from small helpers, and Arrivals turns a run into
// the list of waypoints paused at. The table-driven tests reset the loop after each case, so one
// case's objects do not act on the next.
class MovingHazards : public testsupport::GameTestWorld {
protected:
    // Each waypoint is a free-standing object, not a child of the piece that heads for it. If it
    // hung under that piece, it would move along with it.
    engine::Transform* Point(const Vector3& at, const std::string& name = "Waypoint") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->transform();
    }

    // A kinematic 3 x 0.5 x 3 platform at `at` with a rider area above it, built inactive and
    // woken as a template is.
    MovingPlatform* Platform(const Vector3& at, const std::vector<Vector3>& points) {
        engine::GameObject* go = engine::GameObject::Create("Moving Platform");
        // Inactive while it is put together, so the waypoints and the rider area are already in
        // place when the platform wakes at the end.
        go->SetActive(false);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(3, 0.5f, 3));
        go->AddComponent<engine::Rigidbody>();
        auto* platform = go->AddComponent<MovingPlatform>();
        for (const Vector3& p : points) platform->waypoints.emplace_back(Point(p));
        engine::GameObject* area = engine::GameObject::Create("Rider Area");
        area->transform()->SetParent(go->transform(), false);
        auto* trigger = area->AddComponent<engine::BoxCollider>();
        trigger->SetIsTrigger(true);
        // The area is 0.1 narrower than the deck on each side. With its centre at y = 1 it spans
        // 0.25 to 1.75, so it begins exactly at the deck's top face (half of 0.5).
        trigger->SetSize(Vector3(2.8f, 1.5f, 2.8f));
        trigger->SetCenter(Vector3(0, 1, 0));
        area->AddComponent<TriggerArea>();
        go->SetActive(true);
        return platform;
    }

    // The index of the waypoint the platform stands on each time it starts a pause.
    std::vector<int> Arrivals(MovingPlatform* platform, int count, int maxFrames = 2000) {
        std::vector<int> arrivals;
        // Taken before the first step, so a pause already under way at the call is not counted as
        // an arrival.
        bool wasWaiting = platform->IsWaiting();
        // The frame limit ends the run for a platform that never arrives. The list then comes back
        // short and the caller's comparison fails instead of hanging.
        for (int i = 0; i < maxFrames && static_cast<int>(arrivals.size()) < count; ++i) {
            loop.Step(kStep);
            // Only the change from moving to waiting counts, so a pause that lasts several frames
            // gives one entry.
            if (platform->IsWaiting() && !wasWaiting) {
                // Stays -1 when the platform pauses away from its waypoints, which no expected
                // list contains. If two waypoints coincide, the later index wins.
                int at = -1;
                for (std::size_t w = 0; w < platform->waypoints.size(); ++w)
                    if ((platform->waypoints[w]->position() - platform->transform()->position()).magnitude() <
                        1e-4f)
                        at = static_cast<int>(w);
                arrivals.push_back(at);
            }
            wasWaiting = platform->IsWaiting();
        }
        return arrivals;
    }
};

// The first target is waypoint 0, where the first two cases already stand, so index 0 leads their
// lists. After that the index wraps: 2 is followed by 0 going forward, and 0 by 2 in reverse. With
// a single waypoint the platform first travels 3 units, then arrives at the same point again and
// again, so IsWaiting has to drop between pauses even though there is nowhere else to go.
TEST_F(MovingHazards, APlatformVisitsItsWaypointsCyclicallyInEitherDirection) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        bool reverse;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"forward", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, false, {0, 1, 2, 0, 1}},
        // Starting on waypoint 0: it snaps there at once, then goes backwards.
        {"reverse", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, true, {0, 2, 1, 0, 2}},
        {"one waypoint", {{3, 0, 0}}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovingPlatform* platform = Platform(Vector3(0, 0, 0), c.points);
        platform->reverseDirection = c.reverse;
        // A pause of 0.1 s is 5 steps, which leaves nearly all of the 2000 frames for travel.
        platform->waitTime = 0.1f;
        EXPECT_EQ(Arrivals(platform, static_cast<int>(c.expected.size())), c.expected);
        loop.Reset();
    }
}

TEST_F(MovingHazards, APlatformWithoutWaypointsWarnsAndStaysPut) {
    // Capturing starts before the platform is built, so a warning raised while it wakes is counted
    // too. The count of exactly 1 after 20 frames also shows that it is not repeated per frame.
    engine::LogCapture log;
    MovingPlatform* platform = Platform(Vector3(1, 2, 3), {});
    Frames(20);
    EXPECT_EQ(log.Count("No waypoints have been assigned to 'MovingPlatform'!", engine::LogType::Warning), 1);
    EXPECT_EQ(platform->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(MovingHazards, ARiderIsCarriedByTheSameStepAsThePlatformIncludingTheSnap) {
    MovingPlatform* platform = Platform(Vector3(0, 0, 0), {{0, 0, 0}, {1.5f, 0, 0}});
    platform->movementSpeed = 2;
    platform->waitTime = 0.2f;
    // Placed off centre, so a rider pulled to the platform's middle would show up as a difference
    // from the platform's own movement.
    PlayerController* rider = GamePlayer(Vector3(0.3f, 1.5f, 0.2f));
    // The rider has to be standing before offsets are taken, because the fall and landing are not
    // part of being carried.
    ASSERT_TRUE(Settle(rider));
    ASSERT_TRUE(platform->Area()->HasBodies());

    const Vector3 offset = rider->transform()->position() - platform->transform()->position();
    int movingFrames = 0, snaps = 0;
    for (int i = 0; i < 400; ++i) {
        const Vector3 platformBefore = platform->transform()->position();
        const Vector3 riderBefore = rider->transform()->position();
        const bool wasWaiting = platform->IsWaiting();
        loop.Step(kStep);
        const Vector3 moved = platform->transform()->position() - platformBefore;
        const Vector3 carried = rider->transform()->position() - riderBefore;
        if (moved.magnitude() > 0) ++movingFrames;
        // Counts the steps in which a leg ends. At speed 2 a step covers 0.04, and 1.5 / 0.04 is
        // 37.5 steps, so a leg cannot consist of full steps alone; the odd last move must reach
        // the rider as well.
        if (!wasWaiting && platform->IsWaiting()) ++snaps;
        // Only x and z are compared; the rider's height is left out.
        ASSERT_NEAR(carried.x, moved.x, 1e-4f) << "frame " << i;
        ASSERT_NEAR(carried.z, moved.z, 1e-4f) << "frame " << i;
    }
    EXPECT_GT(movingFrames, 50);
    EXPECT_GE(snaps, 4);
    // The per-frame tolerance of 1e-4 could hide a slip of up to 0.04 over 400 frames. Comparing
    // the offset at the end with the first one catches such a slow drift.
    const Vector3 drift = rider->transform()->position() - platform->transform()->position() - offset;
    EXPECT_NEAR(drift.x, 0, 1e-3f);
    EXPECT_NEAR(drift.z, 0, 1e-3f);
}

TEST_F(MovingHazards, APlatformThatNeedsARiderStopsWhenTheLastOneLeavesAndResumesWhenOneEnters) {
    Box(Vector3(20, -0.5f, 0), Vector3(6, 1, 6));  // somewhere else to stand
    // The far waypoint is 30 s away at speed 1 while the whole test runs under 4 s, so a stop can
    // only come from the missing rider and not from an arrival.
    MovingPlatform* platform = Platform(Vector3(0, 0, 0), {{0, 0, 0}, {0, 0, 30}});
    platform->needPlayerInPlatform = true;
    platform->movementSpeed = 1;
    platform->waitTime = 0.1f;
    // 30 frames are 0.6 s, well beyond the 0.1 s pause, so it is the rider and not the wait that
    // holds the platform.
    Frames(30);
    EXPECT_EQ(platform->transform()->position(), Vector3(0, 0, 0)) << "waits for a rider";

    PlayerController* rider = GamePlayer(Vector3(0, 1.5f, 0));
    Frames(60);
    const float boarded = platform->transform()->position().z;
    EXPECT_GT(boarded, 0.3f);

    // Off the platform: it stops in the step that reports the leaving.
    rider->Teleport(Point(Vector3(20, 1.5f, 0)), false);
    Frames(1);
    EXPECT_FALSE(platform->Area()->HasBodies());
    const float left = platform->transform()->position().z;
    // One frame at speed 1 covers 0.02; the bound allows two such steps, 0.04, plus rounding.
    EXPECT_LE(left - boarded, 1 * 2 * kStep + 1e-4f);
    Frames(50);
    // Compared exactly, so even a slow creep without a rider fails.
    EXPECT_EQ(platform->transform()->position().z, left);

    // The platform has moved on since boarding, so the drop point uses its present z.
    rider->Teleport(Point(Vector3(0, 1.5f, left)), false);
    Frames(30);
    EXPECT_GT(platform->transform()->position().z, left + 0.2f);
}

// The expected speed is force / mass with no step time in it: 2 / 1 gives 2 m/s along z for water,
// 3 / 2 gives 1.5 m/s along y for wind.
TEST_F(MovingHazards, ACurrentAddsASteadyDriftOfForceOverMass) {
    struct Case {
        const char* name;
        bool wind;
        float force;
        float mass;
        Vector3 expected;  // [m/s]
    };
    const std::vector<Case> cases = {
        {"water", false, 2, 1, {0, 0, 2}},
        {"wind", true, 3, 2, {0, 1.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zone reaches 10 units each way. At 2 m/s the body covers at most 1.8 in the 45
        // frames, so it stays inside throughout.
        engine::BoxCollider* zone = Box(Vector3(0, 0, 0), Vector3(20, 20, 20), true, "Zone");
        if (c.wind) {
            auto* wind = zone->gameObject()->AddComponent<WindZoneArea>();
            wind->blowForce = c.force;
            wind->directionBlow = Direction::Up;
        } else {
            auto* water = zone->gameObject()->AddComponent<WaterFlow>();
            water->force = c.force;
            water->flowDirection = Direction::Forward;
        }
        engine::Rigidbody* body = PlayerBody(Vector3(0, 0, 0), false, c.mass);
        // Keeps the pushes from adding up over the steps, which is what makes the drift steady
        // enough to compare frame by frame.
        body->gameObject()->AddComponent<VelocityHolder>();
        Frames(5);
        for (int i = 0; i < 40; ++i) {
            const Vector3 before = body->transform()->position();
            loop.Step(kStep);
            // Speed is taken from the distance covered, since the holder keeps overwriting the
            // body's own velocity.
            const Vector3 v = (body->transform()->position() - before) / kStep;
            ASSERT_NEAR(v.x, c.expected.x, 1e-3f) << "frame " << i;
            ASSERT_NEAR(v.y, c.expected.y, 1e-3f) << "frame " << i;
            ASSERT_NEAR(v.z, c.expected.z, 1e-3f) << "frame " << i;
        }
        loop.Reset();
    }
}

TEST_F(MovingHazards, ATelegateMovesThePlayerToItsEndAndTheBodyKeepsItsVelocity) {
    engine::BoxCollider* gate = Box(Vector3(0, 0, 0), Vector3(1, 3, 3), true, "Gate");
    gate->gameObject()->AddComponent<Teleport>();
    auto* telegate = gate->gameObject()->AddComponent<Telegate>();
    telegate->endPosition = Point(Vector3(50, 10, 0), "Exit");
    ASSERT_TRUE(telegate->teleport) << "the Teleport on the gate is taken";

    // Both bodies start level at x = -3 with the same speed. At z = -0.8 and 0.8 they both meet
    // the gate, which reaches 1.5 to either side, so the tag is the difference being tested.
    engine::Rigidbody* player = PlayerBody(Vector3(-3, 0, -0.8f));
    player->SetVelocity(Vector3(4, 0, 0));
    engine::Rigidbody* stranger = PlayerBody(Vector3(-3, 0, 0.8f));
    stranger->gameObject()->SetTag("Untagged");
    stranger->SetVelocity(Vector3(4, 0, 0));

    bool teleported = false;
    for (int i = 0; i < 100 && !teleported; ++i) {
        loop.Step(kStep);
        // 40 lies between the gate at 0 and the exit at 50. Flying there at 4 m/s would take over
        // 10 s, and the loop gives only 2 s.
        teleported = player->transform()->position().x > 40;
    }
    ASSERT_TRUE(teleported);
    // The body keeps flying after the jump, so up to two steps of travel, 2 * 4 * 0.02 = 0.16, are
    // allowed.
    EXPECT_NEAR((player->transform()->position() - Vector3(50, 10, 0)).magnitude(), 0, 2 * 4 * kStep + 1e-3f);
    Frames(5);
    EXPECT_NEAR(player->velocity().x, 4, 1e-3f);
    EXPECT_NEAR(player->velocity().y, 0, 1e-3f);
    // Unhindered, the other body covers at most 8.4 units in 105 frames and ends near 5.4, so a
    // value below 10 means it was not sent to the exit.
    EXPECT_LT(stranger->transform()->position().x, 10) << "only the player goes through";
}

TEST_F(MovingHazards, ARotatingObjectSpinsOnRealTimeAndASwiperOnPhysicsSteps) {
    auto* spinner = engine::GameObject::Create("Spinner")->AddComponent<RotatingObject>();
    spinner->rotateDirection = Direction::Up;
    spinner->rotationSpeed = 45;
    auto* swiper = engine::GameObject::Create("Swiper")->AddComponent<Swiper>();
    swiper->rotateDirection = Direction::Up;
    swiper->rotateSpeed = 30;
    Frames(50);  // 1 s
    EXPECT_NEAR(spinner->transform()->eulerAngles().y, 45, 0.01f);
    EXPECT_NEAR(swiper->transform()->eulerAngles().y, 30, 0.01f);

    // With the time scale at 0 real time still runs on: the spinner turns a further 45 degrees to
    // 90, while the swiper stays at the 30 it had.
    engine::Time::SetTimeScale(0);
    Frames(50);  // 1 s of real time, no game time
    EXPECT_NEAR(spinner->transform()->eulerAngles().y, 90, 0.01f);
    EXPECT_NEAR(swiper->transform()->eulerAngles().y, 30, 0.01f);
}

TEST_F(MovingHazards, AVehicleCarriesThePlayerAlongItsPathWhileTheyTouch) {
    engine::GameObject* vehicleObject = engine::GameObject::Create("Vehicle");
    vehicleObject->AddComponent<engine::BoxCollider>()->SetSize(Vector3(3, 0.5f, 3));
    auto* vehicle = vehicleObject->AddComponent<Vehicle>();
    // Half the deck's height of 0.5, so the seat lies on its top face.
    engine::Transform* seat = Point(Vector3(0, 0.25f, 0), "Seat");
    seat->SetParent(vehicleObject->transform(), true);
    vehicle->playerContainer = seat;
    vehicle->waypoints = {Point(Vector3(0, 0, 4)), Point(Vector3(4, 0, 8))};
    vehicle->duration = 2;

    engine::Rigidbody* player = PlayerBody(Vector3(0, 1.5f, 0), true);
    // Boarding is recognised by the player being parented to the seat. It returns in the frame
    // that happens, so what follows is timed from the boarding.
    auto boardWithin = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            loop.Step(kStep);
            if (player->transform()->parent() == seat) return true;
        }
        return false;
    };
    ASSERT_TRUE(boardWithin(100));
    // Boarding is what starts the run, and the whole path counts as one tween.
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 1);
    Frames(static_cast<int>(0.8f / kStep));
    const Vector3 onBoard = player->transform()->position() - vehicleObject->transform()->position();
    EXPECT_GT(vehicleObject->transform()->position().z, 1);
    EXPECT_NEAR(onBoard.x, 0, 1e-3f) << "carried along";
    EXPECT_NEAR(onBoard.z, 0, 1e-3f) << "carried along";

    // A hop: the contact ends (back to the top of the scene) and a new one starts a second run
    // beside the first.
    player->transform()->SetPosition(player->transform()->position() + Vector3(0, 0.5f, 0));
    Frames(2);
    EXPECT_EQ(player->transform()->parent(), nullptr);
    ASSERT_TRUE(boardWithin(50));
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 2);

    // 2.2 s outlasts the 2 s duration, so the second run, started just now, has finished too. Both
    // runs lead to the last waypoint, so the vehicle ends there.
    Frames(static_cast<int>(2.2f / kStep));
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
    EXPECT_NEAR((vehicleObject->transform()->position() - Vector3(4, 0, 8)).magnitude(), 0, 1e-3f);

    // Stepping off ends the ride.
    player->transform()->SetPosition(Vector3(30, 30, 30));
    Frames(2);
    EXPECT_EQ(player->transform()->parent(), nullptr);
}

TEST_F(MovingHazards, ACharacterStandingOnAVehicleRidesToTheEndAndAJumpEndsTheRide) {
    engine::GameObject* vehicleObject = engine::GameObject::Create("Vehicle");
    vehicleObject->AddComponent<engine::BoxCollider>()->SetSize(Vector3(3, 0.5f, 3));
    auto* vehicle = vehicleObject->AddComponent<Vehicle>();
    engine::Transform* seat = Point(Vector3(0, 0.25f, 0), "Seat");
    seat->SetParent(vehicleObject->transform(), true);
    vehicle->playerContainer = seat;
    // The path also climbs, from 0 to 1 to 2, so the character has to be taken up as well as
    // along.
    vehicle->waypoints = {Point(Vector3(0, 1, 4)), Point(Vector3(3, 2, 8))};
    vehicle->duration = 3;

    // The motor holds the collider above the deck, so only the landing touches it.
    PlayerController* player = GamePlayer(Vector3(0, 1.5f, 0));
    // The half second beyond the 3 s duration leaves time for the fall onto the deck, which has to
    // come before the run starts.
    Frames(static_cast<int>(3.5f / kStep));
    EXPECT_NEAR((vehicleObject->transform()->position() - Vector3(3, 2, 8)).magnitude(), 0, 1e-3f);
    // The rider is still held after the run is over; arriving does not end the ride.
    EXPECT_EQ(vehicle->Rider(), player->transform());
    EXPECT_EQ(player->transform()->parent(), seat);
    const Vector3 onBoard = player->transform()->position() - vehicleObject->transform()->position();
    EXPECT_NEAR(onBoard.x, 0, 0.05f) << "carried all the way";
    EXPECT_NEAR(onBoard.z, 0, 0.05f) << "carried all the way";
    EXPECT_TRUE(player->IsGrounded());

    player->Jump();
    // The sideways input moves the character across the deck while it is in the air, so it does
    // not simply come straight down onto the seat again.
    player->ChangeInput(engine::Vector2(1, 0));
    Frames(40);
    EXPECT_EQ(vehicle->Rider(), nullptr);
    EXPECT_EQ(player->transform()->parent(), nullptr);
}

}  // namespace
}  // namespace obstacle_test
