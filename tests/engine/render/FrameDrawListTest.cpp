// What the window would draw, decided headless: meshes per camera in draw order with their
// material colours, the sky clear colour, and the UI as screen rectangles in canvas order.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"

namespace {

using namespace engine;

class FrameDrawListTest : public ::testing::Test {
protected:
    FrameDrawListTest() {
        RegisterUiTypes();
        RegisterRenderTypes();
        Screen::SetCurrentResolution({800, 600, 60});
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }
    ~FrameDrawListTest() override { Screen::ResetToDefaults(); }

    MeshRenderer* MakeCube(const char* name, Vector3 position, Color color, int queue = 2000, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
        auto material = std::make_shared<Material>();
        material->SetColor(color);
        material->SetRenderQueue(queue);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(material);
        return r;
    }

    RectTransform* MakeRect(const char* name, Transform* parent, Vector2 center, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetParent(parent, false);
        rt->SetAnchorMin({0.5f, 0.5f});
        rt->SetAnchorMax({0.5f, 0.5f});
        rt->SetAnchoredPosition(center);
        rt->SetSizeDelta(size);
        return rt;
    }

    Loop loop;
    Camera* camera = nullptr;
};

TEST_F(FrameDrawListTest, MeshesInDrawOrderWithTheirColours) {
    MakeCube("Far", {0, 0, 20}, Color::red());
    MakeCube("Near", {0, 0, 0}, Color::green());
    MakeCube("Glass Far", {0, 0, 15}, Color(1, 1, 1, 0.5f), 3000);
    MakeCube("Glass Near", {0, 0, 5}, Color(0, 0, 1, 0.5f), 3000);
    MakeCube("Behind", {0, 0, -30}, Color::white());
    MakeCube("Hidden Layer", {0, 0, 2}, Color::white(), 2000, 8);
    MakeCube("Past Far Plane", {0, 0, 2000}, Color::white());
    MakeCube("Disabled", {0, 0, 3}, Color::white())->SetEnabled(false);
    camera->SetCullingMask(~(1 << 8));
    camera->SetBackgroundColor(Color::gray());
    RenderSettings::SetSkybox(std::make_shared<Material>("Unlit/Color"));
    RenderSettings::skybox()->SetColor(Color::cyan());

    FrameDrawList list;
    list.Collect();
    ASSERT_EQ(list.cameras.size(), 1u);
    const auto& meshes = list.cameras[0].meshes;
    ASSERT_EQ(meshes.size(), 4u);
    // Opaque near to far, then transparent far to near.
    EXPECT_EQ(meshes[0].color, Color::green());
    EXPECT_EQ(meshes[1].color, Color::red());
    EXPECT_TRUE(meshes[2].transparent);
    EXPECT_FLOAT_EQ(meshes[2].color.r, 1);
    EXPECT_FLOAT_EQ(meshes[3].color.b, 1);
    EXPECT_EQ(list.cameras[0].clearColor, Color::cyan()) << "a sky camera clears to the sky colour";

    camera->SetClearFlags(CameraClearFlags::SolidColor);
    list.Collect();
    EXPECT_EQ(list.cameras[0].clearColor, Color::gray());
}

TEST_F(FrameDrawListTest, UiRectanglesInCanvasOrderOnScreen) {
    GameObject* top = GameObject::Create("Top Canvas");
    top->AddComponent<RectTransform>();
    top->AddComponent<Canvas>()->SetSortingOrder(5);
    GameObject* back = GameObject::Create("Back Canvas");
    back->AddComponent<RectTransform>();
    back->AddComponent<Canvas>();

    RectTransform* panel = MakeRect("Panel", back->transform(), {0, 0}, {200, 100});
    panel->gameObject()->AddComponent<Image>()->SetColor(Color::red());
    panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    RectTransform* bar = MakeRect("Bar", panel, {0, 0}, {100, 20});
    auto* fill = bar->gameObject()->AddComponent<Image>();
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->SetFillAmount(0.25f);
    RectTransform* label = MakeRect("Label", top->transform(), {0, 200}, {300, 40});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetText("GO!");
    text->SetFontSize(20);
    RectTransform* hidden = MakeRect("Hidden", top->transform(), {0, 0}, {10, 10});
    hidden->gameObject()->AddComponent<Image>()->SetEnabled(false);
    Canvas::ForceUpdateCanvases();

    std::vector<UiDrawItem> ui;
    FrameDrawList::CollectUi(ui);
    ASSERT_EQ(ui.size(), 3u);
    // The back canvas first, parents before children; the group's alpha is in the colour.
    EXPECT_EQ(ui[0].kind, UiDrawKind::Rect);
    EXPECT_FLOAT_EQ(ui[0].color.a, 0.5f);
    EXPECT_EQ(ui[0].corners[0], Vector2(300, 250));
    EXPECT_EQ(ui[0].corners[2], Vector2(500, 350));
    // A horizontal fill is cut to its visible quarter, from the left.
    EXPECT_EQ(ui[1].corners[0], Vector2(350, 290));
    EXPECT_EQ(ui[1].corners[2], Vector2(375, 310));
    EXPECT_EQ(ui[2].kind, UiDrawKind::Text);
    EXPECT_EQ(ui[2].text, "GO!");
    EXPECT_FLOAT_EQ(ui[2].fontPixels, 20);

    // The render phase hands every frame to the installed renderer.
    auto counting = std::make_unique<NullRenderer>();
    NullRenderer* renderer = counting.get();
    RenderSystem::SetRenderer(std::move(counting));
    loop.Run(3);
    EXPECT_EQ(renderer->framesRendered(), 3);
    RenderSystem::SetRenderer(nullptr);
}

}  // namespace
