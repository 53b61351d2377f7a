// Camera projections (round trips through screen and viewport space, rays through screen points)
// and the main-camera lookup.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace {

using namespace engine;

// The tolerance bounds each axis separately, not the distance between the points. EXPECT rather
// than ASSERT lets one call report every axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
protected:
    // Screen is global state. The tests below rely on these numbers, for example (400, 300) as the
    // centre pixel, and the destructor resets them so they don't reach the next test.
    CameraTest() { Screen::SetCurrentResolution({800, 600, 60}); }
    ~CameraTest() override { Screen::ResetToDefaults(); }

    Camera* MakeCamera(const char* name, const Vector3& position, const Vector3& euler) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }

    // As a member it is constructed before the fixture's constructor body and destroyed after the
    // destructor's, so it outlives everything a test does.
    Loop loop;
};

struct ProjectionCase {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
    // In fractions of the screen, as x, y, width, height: {0.5, 0, 0.5, 1} covers pixels 400 to
    // 800 across at this resolution.
    Rect viewport;
};

TEST_F(CameraTest, WorldScreenAndViewportRoundTrip) {
    const ProjectionCase cases[] = {
        {"perspective at origin", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
        {"perspective turned and pitched", false, {3, 2, -5}, {20, 135, 0}, {0, 0, 1, 1}},
        {"perspective in the right half", false, {-1, 4, 2}, {-10, 30, 5}, {0.5f, 0, 0.5f, 1}},
        {"orthographic", true, {0, 10, 0}, {90, 0, 0}, {0, 0, 1, 1}},
        {"orthographic turned", true, {2, 1, -3}, {15, -60, 0}, {0.25f, 0.25f, 0.5f, 0.5f}},
    };
    const Vector3 points[] = {{0.3f, -0.2f, 4}, {-2, 1.5f, 12}, {5, 5, 30}, {0, 0, 1}};
    for (const ProjectionCase& c : cases) {
        Camera* camera = MakeCamera(c.name, c.position, c.euler);
        camera->SetOrthographic(c.orthographic);
        camera->SetRect(c.viewport);
        const Transform* t = camera->transform();
        for (const Vector3& local : points) {
            // A point given in the camera's frame, so it is in front of it whatever the pose.
            const Vector3 world = t->position() + t->rotation() * local;
            const Vector3 screen = camera->WorldToScreenPoint(world);
            // Screen z holds world units, not a 0..1 depth. ScreenToWorldPoint needs it to undo
            // the projection, since x and y alone only fix a ray.
            EXPECT_NEAR(screen.z, local.z, 1e-3f) << c.name << ": screen z is the distance along the view";
            ExpectNear(camera->ScreenToWorldPoint(screen), world, 2e-3f, c.name);
            ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(world)), world, 2e-3f,
                       c.name);
            // The ray through the screen point passes through the world point.
            const Ray ray = camera->ScreenPointToRay(screen);
            const Vector3 toPoint = world - ray.origin();
            // With a unit direction this is the distance to the point on the ray nearest to world,
            // so GetPoint(along) matches world only if the ray really passes through it.
            const float along = Vector3::Dot(toPoint, ray.direction());
            ExpectNear(ray.GetPoint(along), world, 2e-3f, c.name);
            EXPECT_GT(along, 0) << c.name << ": the point lies ahead of the ray's origin";
        }
        // The camera is destroyed and the loop stepped before the next case makes its own.
        GameObject::Destroy(camera->gameObject());
        loop.Step();
    }
}

TEST_F(CameraTest, ProjectsAgainstKnownPixels) {
    // 90 degrees vertical at 800 x 600: a point at 45 degrees up is on the top edge.
    Camera* camera = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0});
    camera->SetFieldOfView(90);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {400, 300, 10}, 1e-3f, "centre");
    ExpectNear(camera->WorldToScreenPoint({0, 10, 10}), {400, 600, 10}, 1e-2f, "top edge");
    // The half width is the half height times the aspect: 10 * 800 / 600 = 13.33 units at depth
    // 10, so that x falls on pixel 0.
    ExpectNear(camera->WorldToScreenPoint({-10 * 800.0f / 600.0f, 0, 10}), {0, 300, 10}, 1e-2f, "left edge");
    // Behind the camera the point is still projected (mirrored through the centre).
    const Vector3 behind = camera->WorldToScreenPoint({0, 5, -10});
    // Dividing by the negative depth flips the offset: 300 + 300 * 5 / -10 = 150, below the
    // centre. The negative z is how a caller can tell such a point from a visible one.
    EXPECT_LT(behind.y, 300);
    EXPECT_LT(behind.z, 0);

    camera->SetOrthographic(true);
    // The orthographic size is half the view's height, so y = 5 is the top edge and x = 6.67 the
    // right one. Depth 3 doesn't move the pixel.
    camera->SetOrthographicSize(5);
    ExpectNear(camera->WorldToScreenPoint({5 * 800.0f / 600.0f, 5, 3}), {800, 600, 3}, 1e-2f, "ortho corner");
    const Ray ray = camera->ScreenPointToRay({0, 0, 0});
    ExpectNear(ray.direction(), Vector3::forward(), 1e-5f, "ortho rays run along forward");
    // Pixel (0, 0) is the bottom left corner. In orthographic mode the pixel moves the ray's
    // origin and leaves its direction alone.
    ExpectNear(ray.origin(), {-5 * 800.0f / 600.0f, -5, camera->nearClipPlane()}, 1e-3f,
               "from the near plane");
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection) {
    Camera* camera = MakeCamera("Cam", {1, 2, 3}, {10, 40, 0});
    const Vector3 world{4, 1, 12};
    const Vector4 clip =
        camera->projectionMatrix() * (camera->worldToCameraMatrix() * Vector4(world.x, world.y, world.z, 1));
    const Vector3 viewport = camera->WorldToViewportPoint(world);
    // Dividing by w gives -1..1 across the view, and (n + 1) / 2 turns that into 0..1: a clip x of
    // 0 becomes 0.5, the middle.
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f, viewport.y, 1e-4f);
    // OpenGL view space looks down -z.
    const Vector3 view = camera->worldToCameraMatrix().MultiplyPoint3x4(world);
    EXPECT_NEAR(-view.z, viewport.z, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Made first and left untagged, so picking simply the oldest camera would fail the checks
    // below.
    Camera* untagged = MakeCamera("Untagged", {}, {});
    Camera* first = MakeCamera("First", {}, {});
    Camera* second = MakeCamera("Second", {}, {});
    first->gameObject()->SetTag("MainCamera");
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCamerasCount(), 3);

    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the object takes its camera out just as disabling the component does.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The untagged camera is still listed but never stands in as main, so main() can be null while
    // cameras are running.
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{untagged});

    // Canvases that need a camera without having one get the main camera.
    first->SetEnabled(true);
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    // The second camera is still inactive, so the first is the only candidate. The cast compares
    // the two through the projector base.
    EXPECT_EQ(canvas->eventCamera(), static_cast<ICameraProjector*>(first));
}

}  // namespace
