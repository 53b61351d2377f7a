// The third-person camera rig: the body's follow distance and damping, the pull in front of
// walls, and the brain that gives the real camera the live virtual camera's pose, lens and blends.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraComposer.h"
#include "engine/render/ThirdPersonFollow.h"
#include "engine/render/VirtualCamera.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraRigTest : public ::testing::Test {
protected:
    CameraRigTest() {
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        brain = cameraObject->AddComponent<CameraBrain>();
        target = GameObject::Create("Follow Point")->transform();
        target->SetPosition({0, 1, 0});
    }

    // A virtual camera following `target` with a plain arm: `distance` straight behind it.
    VirtualCamera* MakeFollowCamera(const char* name, float distance, Vector3 damping) {
        GameObject* go = GameObject::Create(name);
        auto* vcam = go->AddComponent<VirtualCamera>();
        vcam->SetFollow(target);
        body = go->AddComponent<ThirdPersonFollow>();
        body->ShoulderOffset = Vector3::zero();
        body->VerticalArmLength = 0;
        body->CameraDistance = distance;
        body->Damping = damping;
        return vcam;
    }

    VirtualCamera* MakeFixedCamera(const char* name, int priority, float fov, Vector3 position, float yaw) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles({0, yaw, 0});
        auto* vcam = go->AddComponent<VirtualCamera>();
        vcam->SetPriority(priority);
        vcam->SetFieldOfView(fov);
        return vcam;
    }

    void Run(float seconds, float frame = kFrame) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) loop.Step(frame);
    }

    Vector3 CameraPosition() const { return camera->transform()->position(); }

    Loop loop;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    Transform* target = nullptr;
    ThirdPersonFollow* body = nullptr;
};

TEST_F(CameraRigTest, FollowsAtTheAuthoredDistanceAndDampingConverges) {
    MakeFollowCamera("Third Person", 4, {0.5f, 0.5f, 0.5f});
    loop.Step(kFrame);
    // The first frame places the camera without lag, behind the target along its forward.
    ExpectNear(CameraPosition(), {0, 1, -4}, 1e-4f, "first frame");

    // A jump of the target: the camera lags, closes 99% of the gap in the damping time, then settles.
    target->SetPosition({10, 1, 0});
    loop.Step(kFrame);
    EXPECT_GT(CameraPosition().x, 0.1f);
    EXPECT_LT(CameraPosition().x, 5);
    Run(0.5f - kFrame);
    EXPECT_NEAR(CameraPosition().x, 9.9f, 0.05f);
    Run(1.5f);
    ExpectNear(CameraPosition(), {10, 1, -4}, 1e-3f, "settled");

    // Turning the follow point orbits the camera around it at the same distance (no position lag:
    // the damped position is already on the target).
    target->SetEulerAngles({0, 90, 0});
    loop.Step(kFrame);
    ExpectNear(CameraPosition(), {6, 1, 0}, 1e-3f, "orbit");
    EXPECT_NEAR(Vector3::Angle(camera->transform()->forward(), Vector3::right()), 0, 0.01f);

    // Pitch tilts the arm: looking down from above.
    target->SetEulerAngles({30, 0, 0});
    loop.Step(kFrame);
    EXPECT_NEAR(Vector3::Distance(CameraPosition(), target->position()), 4, 1e-3f);
    EXPECT_GT(CameraPosition().y, target->position().y);
}

TEST_F(CameraRigTest, DampingTimesAreFrameRateIndependent) {
    MakeFollowCamera("Third Person", 4, {0.3f, 0.3f, 0.3f});
    loop.Step(kFrame);
    target->SetPosition({0, 1, 6});  // along the target's forward: the z damping
    Run(0.2f, 1.0f / 30.0f);
    const float at30 = CameraPosition().z;

    target->SetPosition({0, 1, 0});
    Run(3);
    target->SetPosition({0, 1, 6});
    Run(0.2f, 1.0f / 120.0f);
    EXPECT_NEAR(CameraPosition().z, at30, 0.02f);
}

TEST_F(CameraRigTest, PullsTheCameraInFrontOfAWallAndEasesBackOut) {
    MakeFollowCamera("Third Person", 5, Vector3::zero());
    target->SetPosition({0, 0, 0});
    body->CameraCollisionFilter = 1 << 0;
    body->CameraRadius = 0.2f;
    body->IgnoreTag = "Player";
    body->DampingFromCollision = 1;

    // The player's own body around the follow point must not pull the camera in: a compound of
    // its sphere and a tagged pack reaching back along the arm.
    GameObject* player = GameObject::Create("Player");
    player->SetTag("Player");
    player->AddComponent<SphereCollider>()->SetRadius(0.5f);
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* pack = GameObject::Create("Pack");
    pack->SetTag("Player");
    pack->transform()->SetParent(player->transform());
    pack->transform()->SetLocalPosition({0, 0, -0.8f});
    pack->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
    // A wall on another layer does not count either.
    GameObject* glass = GameObject::Create("Glass Wall");
    glass->SetLayer(4);
    glass->transform()->SetPosition({0, 0, -1.5f});
    glass->AddComponent<BoxCollider>()->SetSize({10, 10, 0.5f});

    loop.Step(kFrame);
    ExpectNear(CameraPosition(), {0, 0, -5}, 1e-3f, "nothing in the way");
    EXPECT_FALSE(body->isObstructed());

    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, -3});
    wall->AddComponent<BoxCollider>()->SetSize({10, 10, 0.5f});
    loop.Step(kFrame);
    // The wall's near face is at z = -2.75; the camera's sphere rests against it.
    EXPECT_TRUE(body->isObstructed());
    EXPECT_NEAR(CameraPosition().z, -2.55f, 0.01f);

    wall->SetActive(false);
    loop.Step(kFrame);
    EXPECT_FALSE(body->isObstructed());
    EXPECT_GT(CameraPosition().z, -3.0f) << "moves back out with DampingFromCollision, not at once";
    Run(1.5f);
    EXPECT_NEAR(CameraPosition().z, -5, 0.01f);
}

TEST_F(CameraRigTest, BrainTakesTheLiveCameraPoseAndLens) {
    VirtualCamera* a = MakeFixedCamera("A", 10, 50, {0, 2, -6}, 0);
    MakeFixedCamera("B", 5, 80, {10, 0, 0}, 90);
    loop.Step(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_TRUE(a->isLive());
    ExpectNear(CameraPosition(), {0, 2, -6}, 1e-4f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 50);

    // A lens change reaches the camera in the same frame's render (LateUpdate runs before it).
    a->SetFieldOfView(70);
    loop.Step(kFrame);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 70);

    // Without a live virtual camera the camera is left where it was.
    a->SetEnabled(false);
    GameObject::Find("B")->SetActive(false);
    loop.Step(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    ExpectNear(CameraPosition(), {0, 2, -6}, 1e-4f);
}

TEST_F(CameraRigTest, BlendsOnAPriorityChange) {
    VirtualCamera* a = MakeFixedCamera("A", 10, 40, {0, 0, 0}, 0);
    VirtualCamera* b = MakeFixedCamera("B", 5, 80, {10, 0, 0}, 90);
    loop.Step(0.25f);
    ASSERT_EQ(brain->ActiveVirtualCamera(), a);

    b->SetPriority(20);
    loop.Step(0.25f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_TRUE(brain->IsBlending());
    // Default blend: 2 s, ease in and out: slow at first (an eighth of the time, 4% of the way),
    // half way in position and lens after 1 s.
    EXPECT_NEAR(CameraPosition().x, 10 * 0.125f * 0.125f * (3 - 2 * 0.125f), 1e-3f);
    Run(0.75f, 0.25f);
    EXPECT_NEAR(brain->BlendWeight(), 0.5f, 1e-4f);
    ExpectNear(CameraPosition(), {5, 0, 0}, 1e-3f, "half way");
    EXPECT_NEAR(camera->fieldOfView(), 60, 1e-3f);
    EXPECT_NEAR(camera->transform()->eulerAngles().y, 45, 0.01f);
    Run(1, 0.25f);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), {10, 0, 0}, 1e-4f, "arrived");
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 80);

    // A cut switches in one frame.
    brain->DefaultBlend.Style = BlendStyle::Cut;
    a->SetPriority(30);
    loop.Step(0.25f);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), {0, 0, 0}, 1e-4f, "cut");
}

TEST_F(CameraRigTest, ABlendInterruptedHalfWayGoesOnFromWhatWasShown) {
    VirtualCamera* a = MakeFixedCamera("A", 10, 60, {0, 0, 0}, 0);
    VirtualCamera* b = MakeFixedCamera("B", 5, 60, {10, 0, 0}, 0);
    loop.Step(0.25f);
    b->SetPriority(20);
    Run(1, 0.25f);
    const Vector3 shown = CameraPosition();
    ASSERT_NEAR(shown.x, 5, 1e-3f);

    // Back to A before B was reached: no jump, and the new blend starts at the mixed pose.
    b->SetPriority(0);
    loop.Step(1e-3f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_NEAR(CameraPosition().x, shown.x, 0.01f);
    Run(2, 0.25f);
    ExpectNear(CameraPosition(), {0, 0, 0}, 1e-4f);
}

TEST_F(CameraRigTest, ComposerTurnsTowardTheLookAtTarget) {
    VirtualCamera* vcam = MakeFixedCamera("Aim", 10, 60, {0, 0, -10}, 0);
    auto* aim = vcam->gameObject()->AddComponent<CameraComposer>();
    aim->HorizontalDamping = 0.5f;
    vcam->SetLookAt(target);
    target->SetPosition({10, 0, 0});
    loop.Step(kFrame);
    EXPECT_NEAR(camera->transform()->eulerAngles().y, 45, 0.01f) << "the first frame aims at once";

    target->SetPosition({0, 0, 0});
    loop.Step(kFrame);
    const float turning = camera->transform()->eulerAngles().y;
    EXPECT_GT(turning, 1);
    EXPECT_LT(turning, 44);
    Run(2);
    EXPECT_NEAR(Mathf::DeltaAngle(0, camera->transform()->eulerAngles().y), 0, 0.01f);
}

}  // namespace
