// Camera and look: the sensitivity and field-of-view settings, the follow point under drags and
// refocus with the rig orbiting it, and the small camera helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/ThirdPersonFollow.h"
#include "engine/render/VirtualCamera.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/camera/AutoSizeCamera.h"
#include "game/camera/CameraController.h"
#include "game/camera/FollowCameraObject.h"
#include "game/camera/PlayerFollowPoint.h"
#include "game/camera/VirtualCameraManager.h"
#include "game/input/FixedTouchField.h"
#include "game/manager/DataManager.h"
#include "game/manager/PlayerPrefKeys.h"

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    // The tolerance applies to the length of the difference, not to each component. A tolerance of
    // 0 asks for exactly equal positions.
    if ((actual - expected).magnitude() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}
// Same rotation (either sign of the quaternion).
::testing::AssertionResult Same(Quaternion a, Quaternion b, float degrees = 0.05f) {
    // The angle between two rotations is compared instead of their four components, since q and -q
    // stand for the same rotation.
    if (Quaternion::Angle(a, b) <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << Quaternion::Angle(a, b) << " degrees";
}

// Test fixture that isolates each camera test from saved settings and from the screen size.
// Preferences are wiped before and after, because the settings under test are read from them, and
// two helpers create the components that most tests start from. Objects live in the loop, which is
// reset before the final wipe so that anything saved on the way down is removed too.
class CameraTest : public ::testing::Test {
public:
    CameraTest() { engine::PlayerPrefs::DeleteAll(); }
    ~CameraTest() override {
        loop.Reset();
        engine::PlayerPrefs::DeleteAll();
        engine::Screen::ResetToDefaults();
    }

    // The data manager only for its settings: its catalogues are not in this test's content.
    DataManager* MakeDataManager(float fov, float sensitive) {
        // The settings are written before the component exists, so it finds them already saved
        // when it starts.
        engine::PlayerPrefs::SetFloat(PlayerPrefKeys::FOV_SETTING, fov);
        engine::PlayerPrefs::SetFloat(PlayerPrefKeys::SENSITIVE_SETTING, sensitive);
        return engine::GameObject::Create("Data Manager")->AddComponent<DataManager>();
    }
    PlayerFollowPoint* MakeFollowPoint(float base, float range) {
        auto* point = engine::GameObject::Create("Follow Point")->AddComponent<PlayerFollowPoint>();
        point->baseSensitive = base;
        point->sensitiveRange = range;
        return point;
    }

    // Members are destroyed in reverse order, so with the capture declared before the loop it
    // still takes in whatever is logged while the loop goes down.
    engine::LogCapture quiet;
    engine::Loop loop;
};

TEST_F(CameraTest, SensitivityAndFieldOfViewFollowTheirSettings) {
    struct Case {
        float setting, sensitivity, fov;
    };
    // baseSensitive 0.2 / sensitiveRange 0.1; baseFOV 60 / FOVRange 10.
    const Case cases[] = {{0, 0.1f, 50}, {0.5f, 0.2f, 60}, {1, 0.3f, 70}, {0.25f, 0.15f, 55}};
    auto* point = MakeFollowPoint(0.2f, 0.1f);
    auto* manager = engine::GameObject::Create("Cameras")->AddComponent<VirtualCameraManager>();
    manager->baseFOV = 60;
    manager->FOVRange = 10;
    auto* lens = engine::GameObject::Create("Virtual Camera")->AddComponent<engine::VirtualCamera>();
    manager->cameras.push_back(lens);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // No frame is stepped between these calls and the checks, so both updates have to take
        // effect at once.
        point->UpdateSensitive(c.setting);
        manager->UpdateFovSetting(c.setting);
        EXPECT_NEAR(point->Sensitivity(), c.sensitivity, 1e-6f);
        EXPECT_NEAR(lens->fieldOfView(), c.fov, 1e-4f);
    }
}

TEST_F(CameraTest, SavedSettingsApplyAtStartAndEveryChangeReachesAllListedCameras) {
    // The two settings start at opposite ends, so mixing them up would show: field of view 0 gives
    // 50, sensitivity 1 gives 0.3.
    DataManager* data = MakeDataManager(0, 1);
    PlayerFollowPoint* point = MakeFollowPoint(0.2f, 0.1f);
    auto* manager = engine::GameObject::Create("Cameras")->AddComponent<VirtualCameraManager>();
    manager->baseFOV = 60;
    manager->FOVRange = 10;
    std::vector<engine::VirtualCamera*> lenses;
    for (int i = 0; i < 3; ++i) {
        lenses.push_back(engine::GameObject::Create("Virtual Camera")->AddComponent<engine::VirtualCamera>());
        // 40 lies outside the 50 to 70 that the settings can produce, so a camera still at 40 has
        // not been touched.
        lenses.back()->SetFieldOfView(40);
    }
    manager->cameras = {lenses[0], lenses[1]};  // the third is not listed
    loop.Step();
    EXPECT_NEAR(point->Sensitivity(), 0.3f, 1e-6f);
    EXPECT_NEAR(lenses[0]->fieldOfView(), 50, 1e-4f);
    EXPECT_NEAR(lenses[1]->fieldOfView(), 50, 1e-4f);

    // The setters raise events that reach the components directly; the new values are checked
    // without a frame in between.
    data->SetFOVSetting(1);
    data->SetSensitiveSetting(0);
    EXPECT_NEAR(lenses[0]->fieldOfView(), 70, 1e-4f);
    EXPECT_NEAR(lenses[1]->fieldOfView(), 70, 1e-4f);
    EXPECT_NEAR(lenses[2]->fieldOfView(), 40, 1e-4f);
    EXPECT_NEAR(point->Sensitivity(), 0.1f, 1e-6f);

    // Gone components are no longer called by the settings' events.
    engine::Object::DestroyImmediate(point->gameObject());
    engine::Object::DestroyImmediate(manager->gameObject());
    data->SetFOVSetting(0.5f);
    data->SetSensitiveSetting(0.5f);
    // A call to the destroyed manager would have set 60 for the setting 0.5, so the old 70 shows
    // that its handler is gone.
    EXPECT_NEAR(lenses[0]->fieldOfView(), 70, 1e-4f);
}

TEST_F(CameraTest, WithoutADataManagerTheMiddleSettingIsUsed) {
    PlayerFollowPoint* point = MakeFollowPoint(0.2f, 0.1f);
    loop.Step();
    // The middle setting, 0.5, adds none of the range, so the result is the base sensitivity
    // itself.
    EXPECT_NEAR(point->Sensitivity(), 0.2f, 1e-6f);
}

TEST_F(CameraTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    // Infinite limits switch the clamping off, which lets the first cases show the wrapping alone.
    const float inf = engine::Mathf::Infinity;
    // At most one turn is added or removed: -725 becomes -365, not -5. Wrapping comes before
    // clamping, so -400 becomes -40 and stays inside the limits instead of ending at -90.
    const Case cases[] = {
        {370, -inf, inf, 10}, {-370, -inf, inf, -10}, {359, -inf, inf, 359}, {-725, -inf, inf, -365},
        {120, -90, 90, 90},   {-400, -90, 90, -40},   {380, -90, 90, 20},    {45, -90, 90, 45},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PlayerFollowPoint::CameraClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(CameraTest, DragsTurnTheTargetAnglesPitchStopsAtTheVerticalAndYawWraps) {
    MakeDataManager(0.5f, 0.5f);
    // A range of 0 fixes the sensitivity at 0.1 degrees per pixel whatever the setting, which
    // keeps the angles below easy to follow.
    PlayerFollowPoint* point = MakeFollowPoint(0.1f, 0);
    loop.Step();
    FixedTouchField::OnChangeMoveInput.Invoke({3500, 0});
    EXPECT_FLOAT_EQ(point->AngleY(), 350);
    // 350 + 200 x 0.1 = 370, which wraps to 10. The yaw has no limits, so only the wrap applies.
    FixedTouchField::OnChangeMoveInput.Invoke({200, 0});
    EXPECT_NEAR(point->AngleY(), 10, 1e-3f);

    // An upward drag lowers the pitch angle.
    FixedTouchField::OnChangeMoveInput.Invoke({0, 300});
    EXPECT_NEAR(point->AngleX(), -30, 1e-4f);
    // Each drag is worth 40 degrees and the limit holds after every one: -30, -70, then -90 from
    // there on. Several drags are used so that the pitch is pushed against the limit again and
    // again.
    for (int i = 0; i < 10; ++i) FixedTouchField::OnChangeMoveInput.Invoke({0, 400});
    EXPECT_FLOAT_EQ(point->AngleX(), -90);
    for (int i = 0; i < 10; ++i) FixedTouchField::OnChangeMoveInput.Invoke({0, -400});
    EXPECT_FLOAT_EQ(point->AngleX(), 90);
}

TEST_F(CameraTest, TheRigOrbitsTheFollowPointAsItEasesTowardTheDraggedAngles) {
    PlayerFollowPoint* point = MakeFollowPoint(0.1f, 0);
    point->transform()->SetPosition({3, 1, 2});

    engine::GameObject* rig = engine::GameObject::Create("Virtual Camera");
    auto* body = rig->AddComponent<engine::ThirdPersonFollow>();
    // With no damping, shoulder offset or arm length, the camera sits exactly CameraDistance
    // behind the point, so its expected position can be worked out below.
    body->Damping = Vector3::zero();
    body->ShoulderOffset = Vector3::zero();
    body->VerticalArmLength = 0;
    body->CameraDistance = 4;
    auto* vcam = rig->AddComponent<engine::VirtualCamera>();
    vcam->SetFollow(point->transform());
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<engine::CameraBrain>();
    // This frame places the rig with the point unturned, so the easing that follows starts from
    // the identity rotation.
    loop.Step();

    // A drag of 900 px right turns the target yaw by 90 degrees at once; the point itself eases:
    // a quarter of the way in a 1/60 s frame at rotationSpeed 15.
    FixedTouchField::OnChangeMoveInput.Invoke({900, -300});
    EXPECT_FLOAT_EQ(point->AngleY(), 90);
    EXPECT_FLOAT_EQ(point->AngleX(), 30);
    loop.Step();
    const Quaternion target = Quaternion::Euler(30, 90, 0);
    // The share covered in one frame is 15 x 1/60 = 0.25, so the expected rotation is a quarter of
    // the slerp to the target.
    EXPECT_TRUE(
        Same(point->transform()->localRotation(), Quaternion::Slerp(Quaternion::identity(), target, 0.25f)));

    // Each frame leaves three quarters of the remaining turn. After 120 frames that is 0.75 to the
    // power of 120, far below the tolerance.
    loop.Run(120);
    EXPECT_TRUE(Same(point->transform()->localRotation(), target));
    // The camera sits behind the point along its view, looking the same way; its yaw is the one
    // the player controller turns the stick by.
    const engine::Transform* camera = cameraObject->transform();
    // Pitched down by 30 degrees, the view falls 0.5 m for each metre, so 4 m behind the point the
    // camera is 2 m higher, at y 3.
    EXPECT_TRUE(
        Near(camera->position(), point->transform()->position() - point->transform()->forward() * 4, 1e-2f));
    EXPECT_NEAR(camera->eulerAngles().y, 90, 0.1f);
    EXPECT_GT(camera->position().y, point->transform()->position().y);  // pitched down from above
}

TEST_F(CameraTest, RefocusAimsAlongTheYawAtFifteenDegreesInTheSameFrame) {
    PlayerFollowPoint* point = MakeFollowPoint(0.1f, 0);
    loop.Step();
    // This drag sets targets of yaw -40 and pitch -50, and three frames cover only a little over
    // half of the way. Refocus is thus called in the middle of an easing, which it has to
    // override.
    FixedTouchField::OnChangeMoveInput.Invoke({-400, 500});
    loop.Run(3);
    // Only the yaw of the given angles is kept: the pitch of 40 is replaced by 15 and the roll of
    // 10 by 0.
    point->Refocus({40, 135, 10});
    const Quaternion aimed = Quaternion::Euler(15, 135, 0);
    EXPECT_TRUE(Same(point->transform()->localRotation(), aimed));
    EXPECT_FLOAT_EQ(point->AngleX(), 15);
    EXPECT_FLOAT_EQ(point->AngleY(), 135);
    loop.Step();
    // The extra frame would pull the point away again if Refocus had set the rotation but left the
    // old target angles.
    EXPECT_TRUE(Same(point->transform()->localRotation(), aimed));
}

TEST_F(CameraTest, AutoSizeScalesOrthographicSizeAndFieldOfViewByTheScreenRatio) {
    struct Case {
        int width, height;
        KilnExtension::AutoSizeMatchType match;
        float ratio;
    };
    // Width gives the screen's aspect ratio divided by 16:9, and Height gives the inverse. 2400 x
    // 1080 is 2.222 / 1.778 = 1.25, or 0.8 by Height; the portrait screen is 1.778 / 0.5625 =
    // 3.16049.
    const Case cases[] = {
        {1920, 1080, KilnExtension::AutoSizeMatchType::Width, 1},
        {2400, 1080, KilnExtension::AutoSizeMatchType::Width, 1.25f},
        {2400, 1080, KilnExtension::AutoSizeMatchType::Height, 0.8f},
        {1080, 1920, KilnExtension::AutoSizeMatchType::Height, 3.16049f},
    };
    engine::GameObject* go = engine::GameObject::Create("Camera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(5);
    camera->SetFieldOfView(40);
    // The component takes its defaults from the camera as it is added, so the size and field of
    // view have to be set first.
    auto* autoSize = go->AddComponent<KilnExtension::AutoSizeCamera>();
    EXPECT_FLOAT_EQ(autoSize->DefaultOrthoSize(), 5);
    EXPECT_FLOAT_EQ(autoSize->DefaultFieldOfView(), 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        engine::Screen::SetCurrentResolution({c.width, c.height, 60});
        autoSize->matchType = c.match;
        autoSize->UpdateSize();
        // Each result is scaled from the stored default, not from the previous result. Otherwise
        // the third case would give 5 x 1.25 x 0.8 = 5 instead of 4.
        EXPECT_NEAR(camera->orthographicSize(), 5 * c.ratio, 1e-3f);
        EXPECT_NEAR(camera->fieldOfView(), 40 * c.ratio, 1e-3f);
    }

    // On an object without a camera: one error line and nothing else.
    engine::GameObject::Create("Empty")->AddComponent<KilnExtension::AutoSizeCamera>()->UpdateSize();
    EXPECT_EQ(quiet.Count("AutoSizeCamera", engine::LogType::Error), 1);
}

TEST_F(CameraTest, SmoothFollowClosesOnTheTargetWithoutOvershootOncePerPhysicsStep) {
    auto* follower = engine::GameObject::Create("Old Camera")->AddComponent<CameraController>();
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({10, 0, 0});
    follower->offSet = {0, 2, -5};
    follower->target = target->transform();
    // The goal is the target's position plus the offset: (10, 0, 0) + (0, 2, -5).
    const Vector3 goal{10, 2, -5};

    float lastGap = (goal - follower->transform()->position()).magnitude();
    for (int i = 0; i < 60; ++i) {
        loop.Step(0.05f);
        const Vector3 p = follower->transform()->position();
        const float gap = (goal - p).magnitude();
        // The gap may shrink or stay, since a frame need not move the follower, but it must not
        // grow. The check on x below catches a follower that passes the target.
        EXPECT_LE(gap, lastGap + 1e-5f);
        EXPECT_LE(p.x, 10 + 1e-4f);
        lastGap = gap;
    }
    EXPECT_TRUE(Near(follower->transform()->position(), goal, 1e-2f));

    // Without a target it stays put.
    follower->target = nullptr;
    follower->transform()->SetPosition({1, 1, 1});
    loop.Run(10);
    EXPECT_TRUE(Near(follower->transform()->position(), {1, 1, 1}, 0));
}

TEST_F(CameraTest, FollowCameraObjectFacesTheWayTheMainCameraFaces) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform()->SetRotation(Quaternion::Euler(10, 70, 0));
    engine::GameObject* parent = engine::GameObject::Create("Marker Parent");
    // The parent is turned and rolled on purpose: copying the camera's rotation into the marker's
    // local rotation would give the wrong world rotation.
    parent->transform()->SetRotation(Quaternion::Euler(0, -30, 5));
    auto* marker = engine::GameObject::Create("Marker")->AddComponent<FollowCameraObject>();
    marker->transform()->SetParent(parent->transform());
    loop.Step();
    EXPECT_TRUE(Same(marker->transform()->rotation(), Quaternion::Euler(10, 70, 0)));
    // Turning the camera a second time shows that the marker keeps following, rather than taking
    // the rotation once at its start.
    cameraObject->transform()->SetRotation(Quaternion::Euler(-20, 200, 0));
    loop.Step();
    EXPECT_TRUE(Same(marker->transform()->rotation(), Quaternion::Euler(-20, 200, 0)));
}

}  // namespace
