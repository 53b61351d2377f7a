// A hand check of the window backend: opens the window on a small scene (lit meshes with fog and
// sky, the camera rig, a canvas with an image, a radial fill and text), runs some frames and can
// write the last one to a BMP file. Not part of the test suite (it needs a display; try it under
// xvfb-run): render_window_smoke [frames] [screenshot.bmp]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/core/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ThirdPersonFollow.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/window/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The scale multiplies the primitive's own dimensions, and the colour goes to the material of this
// object's renderer.
GameObject* Shape(const char* name, PrimitiveType type, Vector3 position, Vector3 scale, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(type));
    go->AddComponent<MeshRenderer>()->material()->SetColor(color);
    return go;
}

// Both anchors get the same point, so the rectangle doesn't stretch with its parent and the size
// delta is its full size. With a centred pivot, the panel at anchor (0, 1), position (170, -50)
// and size (320, 80) starts 170 - 160 = 10 units from the left edge and 50 - 40 = 10 below the
// top.
RectTransform* UiRect(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(parent, false);
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that isn't a number; the window then opens and closes without a frame
    // or a screenshot.
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    const std::string screenshot = argc > 2 ? argv[2] : "";
    RegisterUiTypes();
    RegisterRenderTypes();
    // Declared before the window, so it is destroyed after it.
    Loop loop(std::make_unique<WallClock>());

    Window window;
    std::string error;
    if (!window.Open({"Skyhop render check", 960, 540, true, false, true}, error)) {
        std::fprintf(stderr, "No window: %s\n", error.c_str());
        return 1;
    }

    auto sky = std::make_shared<Material>("Skybox/Procedural");
    sky->SetColor("_SkyTint", Color(0.55f, 0.75f, 0.95f));
    RenderSettings::SetSkybox(sky);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(0.55f, 0.75f, 0.95f));
    RenderSettings::SetFogDensity(0.03f);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->SetIntensity(1.1f);

    Shape("Ground", PrimitiveType::Plane, {0, 0, 0}, {4, 1, 4}, Color(0.35f, 0.7f, 0.3f));
    // The stairs climb away from the start: step 0 is centred at (-6, 0.5, 6), step 7 at (11.5,
    // 3.3, 41). The farther ones show the fog, and green falls from 0.35 to 0.14 to tell them
    // apart.
    for (int i = 0; i < 8; ++i)
        Shape("Step", PrimitiveType::Cube, {-6.0f + 2.5f * i, 0.5f + 0.4f * i, 6.0f + 5.0f * i}, {2, 1, 2},
              Color(0.9f, 0.35f - 0.03f * i, 0.2f));
    Shape("Ball", PrimitiveType::Sphere, {3, 1, 2}, {2, 2, 2}, Color::white());
    Shape("Pillar", PrimitiveType::Cylinder, {-3, 1, 3}, {1, 1, 1}, Color(0.4f, 0.4f, 0.9f));
    GameObject* player = Shape("Player", PrimitiveType::Capsule, {0, 1, 0}, {1, 1, 1}, Color(1, 0.85f, 0.2f));

    // As a child of the player, the follow point turns with it, so the rotation in the frame loop
    // also swings the camera round. It sits at height 1 + 0.6 = 1.6 and carries the 15 degree
    // pitch.
    GameObject* followPoint = GameObject::Create("Follow Point");
    followPoint->transform()->SetParent(player->transform(), false);
    followPoint->transform()->SetLocalPosition({0, 0.6f, 0});
    followPoint->transform()->SetLocalEulerAngles({15, 0, 0});
    GameObject* rig = GameObject::Create("Third Person Camera");
    // No CameraComposer is added and no look-at target is set, so the rotation comes from the body
    // alone.
    auto* vcam = rig->AddComponent<VirtualCamera>();
    vcam->SetFollow(followPoint->transform());
    rig->AddComponent<ThirdPersonFollow>()->CameraDistance = 5;
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    // The brain has a single virtual camera to choose from, so the default priority is enough.
    cameraObject->AddComponent<CameraBrain>();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    RectTransform* panel = UiRect("Panel", canvasObject->transform(), {0, 1}, {170, -50}, {320, 80});
    panel->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.45f));
    RectTransform* label = UiRect("Label", panel, {0.5f, 0.5f}, {0, 0}, {300, 60});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetText("SKYHOP render check 123");
    text->SetFontSize(16);
    text->SetAlignment(TextAnchor::MiddleCenter);
    RectTransform* dial = UiRect("Dial", canvasObject->transform(), {1, 0}, {-70, 70}, {100, 100});
    auto* fill = dial->gameObject()->AddComponent<Image>();
    fill->SetColor(Color(1, 1, 1, 0.8f));
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Radial360);
    // 0.7 of a full turn is a sweep of 252 degrees.
    fill->SetFillAmount(0.7f);

    // The frame count is tested first, so no events are pumped once it is reached. The player
    // turns half a degree a frame whatever the frame time: 60 degrees in the default 120 frames.
    for (int i = 0; i < frames && window.PumpEvents(); ++i) {
        player->transform()->Rotate(0, 0.5f, 0);
        // Asked for before the step, because the request is served by the next frame rendered. A
        // window closed early never gets here with the last index, so no picture is requested.
        if (i == frames - 1 && !screenshot.empty()) window.RequestScreenshot(screenshot);
        loop.Step();
    }
    window.Close();
    return 0;
}
