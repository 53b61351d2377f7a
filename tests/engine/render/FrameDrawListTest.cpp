// What the window would draw, decided headless: meshes per camera in draw order with their
// material colours, the sky clear colour, and the UI as screen rectangles in canvas order.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Resources.h"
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
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "tests/support/CountingDynamicCast.h"

namespace {

using namespace engine;

// The camera stands at z = -10 with no rotation and looks along +z, so an object at z has view
// depth z + 10. Both registrations run before the first object is created.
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

    // Each cube gets a material of its own, so its colour identifies it in the collected list.
    // Queue 2000 is used for the opaque cubes and 3000 for the see-through ones.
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

    // Both anchors sit on the parent's centre, so the size delta is the full size and the position
    // is an offset from that centre. In an 800 x 600 canvas, centre (0, 0) with size (200, 100)
    // covers (300, 250) to (500, 350).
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
    // Belongs to its game object; the fixture only keeps a pointer for the tests to configure.
    Camera* camera = nullptr;
};

TEST_F(FrameDrawListTest, MeshesInDrawOrderWithTheirColours) {
    MakeCube("Far", {0, 0, 20}, Color::red());
    MakeCube("Near", {0, 0, 0}, Color::green());
    MakeCube("Glass Far", {0, 0, 15}, Color(1, 1, 1, 0.5f), 3000);
    MakeCube("Glass Near", {0, 0, 5}, Color(0, 0, 1, 0.5f), 3000);
    // View depth -20, so it is dropped for being behind the camera.
    MakeCube("Behind", {0, 0, -30}, Color::white());
    MakeCube("Hidden Layer", {0, 0, 2}, Color::white(), 2000, 8);
    // View depth 2010, so it is dropped at the far end of the view.
    MakeCube("Past Far Plane", {0, 0, 2000}, Color::white());
    MakeCube("Disabled", {0, 0, 3}, Color::white())->SetEnabled(false);
    // Clears bit 8 and keeps the other layers, which leaves out only the cube on layer 8.
    camera->SetCullingMask(~(1 << 8));
    camera->SetBackgroundColor(Color::gray());
    RenderSettings::SetSkybox(std::make_shared<Material>("Unlit/Color"));
    RenderSettings::skybox()->SetColor(Color::cyan());

    FrameDrawList list;
    list.Collect();
    ASSERT_EQ(list.cameras.size(), 1u);
    const auto& meshes = list.cameras[0].meshes;
    // ASSERT, because the lines below index up to meshes[3]. Of the eight cubes, those behind,
    // masked, too far or disabled are gone.
    ASSERT_EQ(meshes.size(), 4u);
    // Opaque near to far, then transparent far to near.
    EXPECT_EQ(meshes[0].color, Color::green());
    EXPECT_EQ(meshes[1].color, Color::red());
    EXPECT_TRUE(meshes[2].transparent);
    // Red tells the panes apart: the far one is white (r = 1) and the near one blue (r = 0). The
    // far pane at depth 25 therefore comes before the near one at 15, as blending needs.
    EXPECT_FLOAT_EQ(meshes[2].color.r, 1);
    EXPECT_FLOAT_EQ(meshes[3].color.b, 1);
    EXPECT_EQ(list.cameras[0].clearColor, Color::cyan()) << "a sky camera clears to the sky colour";

    camera->SetClearFlags(CameraClearFlags::SolidColor);
    // The same list is filled again, and Collect has to replace the old entries: if it appended,
    // cameras[0] would still hold the cyan clear colour. The sky material is still set, so the
    // clear flags alone decide here.
    list.Collect();
    EXPECT_EQ(list.cameras[0].clearColor, Color::gray());
}

TEST_F(FrameDrawListTest, SpritesFaceTheCameraOrLieInTheirPlaneAndFadeOut) {
    auto make = [](const char* name, Vector3 at, bool face) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* sr = go->AddComponent<SpriteRenderer>();
        // 64 x 32 pixels at 32 pixels per unit make a sprite of 2 x 1 world units, with its pivot
        // in the middle.
        sr->SetSprite(Sprite::Create("Sprites/Glow", Rect(0, 0, 64, 32), {0.5f, 0.5f}, 32));
        sr->faceCamera = face;
        return sr;
    };
    SpriteRenderer* billboard = make("Billboard", {0, 0, 5}, true);
    SpriteRenderer* flat = make("Flat", {0, 0, 2}, false);
    flat->transform()->SetEulerAngles({90, 0, 0});  // lying flat: its up is the world's forward
    flat->transform()->SetLocalScale({2, 2, 2});
    // Turning the camera away from the z axis is what separates a sprite that follows it from one
    // that keeps its own plane. Unturned, both would have the same right direction.
    camera->transform()->SetEulerAngles({0, 30, 0});

    std::vector<SpriteDrawItem> items;
    FrameDrawList::CollectSprites(*camera, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].texture, "Sprites/Glow") << "far to near";
    // Depth is measured along the view direction, not as the straight distance: 15 * cos 30 =
    // 12.99 here, against 12 * cos 30 = 10.39 for the flat sprite, which is why the billboard
    // comes first.
    EXPECT_NEAR(items[0].viewDepth, Vector3::Dot(Vector3(0, 0, 15), camera->transform()->forward()), 1e-3f);
    // Corner 0 to corner 1 runs along the sprite's width and corner 0 to corner 3 along its
    // height, so corners 0 and 2 are opposite each other.
    const Vector3 across = items[0].corners[1] - items[0].corners[0];
    EXPECT_NEAR(across.magnitude(), 2.0f, 1e-4f) << "64 px at 32 px per unit";
    EXPECT_NEAR(Vector3::Dot(across.normalized(), camera->transform()->right()), 1.0f, 1e-4f)
        << "turned to the camera";
    const Vector3 upFlat = items[1].corners[3] - items[1].corners[0];
    EXPECT_NEAR(upFlat.magnitude(), 2.0f, 1e-4f) << "32 px tall, scaled by 2";
    EXPECT_NEAR(upFlat.normalized().z, 1.0f, 1e-4f) << "in its own plane";
    // The midpoint of two opposite corners is the centre of the quad, and with a centred pivot
    // that is the object's position.
    EXPECT_NEAR((items[1].corners[0] + items[1].corners[2]).x / 2, 0.0f, 1e-4f) << "centred on its pivot";

    Color clear = billboard->color();
    clear.a = 0;
    // Each sprite drops out for its own reason: this one for zero alpha, the flat one because its
    // layer 5 is masked out.
    billboard->SetColor(clear);
    flat->gameObject()->SetLayer(5);
    camera->SetCullingMask(~(1 << 5));
    // The vector still holds two items from the first call, so finding it empty also shows that
    // CollectSprites clears its output.
    FrameDrawList::CollectSprites(*camera, items);
    EXPECT_TRUE(items.empty()) << "an invisible sprite and a culled layer draw nothing";
}

TEST_F(FrameDrawListTest, UiRectanglesInCanvasOrderOnScreen) {
    GameObject* top = GameObject::Create("Top Canvas");
    top->AddComponent<RectTransform>();
    // Created before the back canvas but sorted above it, so creation order alone would give the
    // wrong result.
    top->AddComponent<Canvas>()->SetSortingOrder(5);
    GameObject* back = GameObject::Create("Back Canvas");
    back->AddComponent<RectTransform>();
    back->AddComponent<Canvas>();

    RectTransform* panel = MakeRect("Panel", back->transform(), {0, 0}, {200, 100});
    panel->gameObject()->AddComponent<Image>()->SetColor(Color::red());
    // The group scales the red image's alpha of 1 down to 0.5. The colour in the draw item already
    // includes this, so a renderer needs no knowledge of groups.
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
    // Only the image component is off, while its object stays active. It must add no item, which
    // leaves three: panel, bar and label.
    hidden->gameObject()->AddComponent<Image>()->SetEnabled(false);
    // Collection reads laid-out rectangles, so the canvases are brought up to date by hand, as no
    // loop step has run yet.
    Canvas::ForceUpdateCanvases();

    std::vector<UiDrawItem> ui;
    FrameDrawList::CollectUi(ui);
    ASSERT_EQ(ui.size(), 3u);
    // The back canvas first, parents before children; the group's alpha is in the colour.
    EXPECT_EQ(ui[0].kind, UiDrawKind::Rect);
    EXPECT_FLOAT_EQ(ui[0].color.a, 0.5f);
    // Corners are in pixels from the bottom left of the screen: corner 0 is the lower left, (400 -
    // 100, 300 - 50), and corner 2 the upper right.
    EXPECT_EQ(ui[0].corners[0], Vector2(300, 250));
    EXPECT_EQ(ui[0].corners[2], Vector2(500, 350));
    // A horizontal fill is cut to its visible quarter, from the left.
    EXPECT_EQ(ui[1].corners[0], Vector2(350, 290));
    // The full bar spans x 350 to 450. A quarter of its 100 pixels is 25, so it ends at 375, at
    // its full height.
    EXPECT_EQ(ui[1].corners[2], Vector2(375, 310));
    EXPECT_EQ(ui[2].kind, UiDrawKind::Text);
    EXPECT_EQ(ui[2].text, "GO!");
    // Nothing scales this canvas, so a font size of 20 is 20 pixels on screen.
    EXPECT_FLOAT_EQ(ui[2].fontPixels, 20);

    // The render phase hands every frame to the installed renderer.
    auto counting = std::make_unique<NullRenderer>();
    // Taken before the move, which leaves the unique_ptr empty. The render system owns the
    // renderer from then on, so the pointer is used only until SetRenderer(nullptr) below.
    NullRenderer* renderer = counting.get();
    RenderSystem::SetRenderer(std::move(counting));
    loop.Run(3);
    EXPECT_EQ(renderer->framesRendered(), 3);
    RenderSystem::SetRenderer(nullptr);
}

TEST_F(FrameDrawListTest, UiImagesCarryTheirPictureCutByTheirFill) {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    // The images share one parent, place and size (350 to 450 by 280 to 320), so they differ only
    // in their sprites and fill settings. They are collected in creation order, which the indices
    // below depend on.
    auto image = [&](const char* name, std::shared_ptr<Sprite> sprite) {
        auto* img = MakeRect(name, root->transform(), {0, 0}, {100, 40})->gameObject()->AddComponent<Image>();
        img->SetSprite(std::move(sprite));
        img->SetColor(Color(1, 0.5f, 0, 1));
        return img;
    };
    const Rect atlasPart(20, 10, 80, 40);
    image("Icon", Sprite::Create("Sprites/Atlas", atlasPart));
    Image* bar = image("Bar", Sprite::Create("Sprites/Atlas", atlasPart));
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    bar->SetFillOrigin(static_cast<int>(Image::OriginHorizontal::Right));
    bar->SetFillAmount(0.25f);
    Image* clock = image("Clock", Sprite::Create("Sprites/Atlas", atlasPart));
    // No fill method is set, so the image keeps its default, which the check below shows to be a
    // radial one.
    clock->SetType(Image::Type::Filled);
    clock->SetFillAmount(0.5f);
    Image* swapped = image("Swapped", Sprite::Create("Sprites/Off", atlasPart));
    // The override wins for drawing, without the sprite set before being replaced.
    swapped->SetOverrideSprite(Sprite::Create("Sprites/On", Rect(0, 0, 16, 16)));
    image("Untextured", Sprite::Create("", atlasPart));
    // An image without a sprite still draws, as a rectangle in its colour, so it counts towards
    // the six items.
    image("Plain", nullptr);
    Canvas::ForceUpdateCanvases();

    std::vector<UiDrawItem> ui;
    FrameDrawList::CollectUi(ui);
    ASSERT_EQ(ui.size(), 6u);
    EXPECT_EQ(ui[0].texture, "Sprites/Atlas");
    EXPECT_EQ(ui[0].region, atlasPart);
    EXPECT_EQ(ui[0].color, Color(1, 0.5f, 0, 1)) << "the picture is tinted by the image colour";
    // A right-origin quarter fill shows the right quarter of the picture, not all of it squeezed.
    EXPECT_EQ(ui[1].corners[0], Vector2(425, 280));
    // The screen rectangle and the picture are cut alike. The last quarter of 80 pixels is 20 wide
    // and starts at 20 + 60 = 80; on screen the same cut starts at 450 - 25 = 425.
    EXPECT_EQ(ui[1].region, Rect(80, 10, 20, 40));
    EXPECT_EQ(ui[2].kind, UiDrawKind::RadialFill);
    EXPECT_EQ(ui[2].region, atlasPart) << "a radial fill cuts by angle in the renderer";
    EXPECT_EQ(ui[3].texture, "Sprites/On") << "the override sprite is the one shown";
    EXPECT_TRUE(ui[4].texture.empty()) << "a sprite without a texture file is a plain rectangle";
    EXPECT_TRUE(ui[5].texture.empty());
    EXPECT_EQ(ui[5].kind, UiDrawKind::Rect);
}

// A frame's collection tells meshes from sprites and images from texts by their declared types.
TEST_F(FrameDrawListTest, AWarmFrameCollectsEverythingWithoutDynamicCast) {
    MakeCube("Cube", {0, 0, 5}, Color::red());
    GameObject* glow = GameObject::Create("Glow");
    glow->transform()->SetPosition({0, 0, 8});
    glow->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create("Sprites/Glow", Rect(0, 0, 8, 8)));
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    RectTransform* panel = MakeRect("Panel", root->transform(), {0, 0}, {200, 100});
    panel->gameObject()->AddComponent<Image>();
    panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    RectTransform* layer = MakeRect("Layer", panel, {0, 0}, {100, 50});
    auto* own = layer->gameObject()->AddComponent<Canvas>();
    // The nested canvas sorts by its own order 3 instead of its place in the parent canvas, which
    // adds a sorting case to the collection being measured.
    own->SetOverrideSorting(true);
    own->SetSortingOrder(3);
    MakeRect("Label", layer, {0, 0}, {100, 20})->gameObject()->AddComponent<Text>()->SetText("3");
    Canvas::ForceUpdateCanvases();

    std::vector<MeshDrawItem> meshes;
    std::vector<SpriteDrawItem> sprites;
    std::vector<UiDrawItem> ui;
    // Every pass fills the same three vectors, as a running frame would.
    auto collect = [&] {
        FrameDrawList::CollectMeshes(*camera, meshes);
        FrameDrawList::CollectSprites(*camera, sprites);
        FrameDrawList::CollectUi(ui);
    };
    // The first pass is not counted. It warms things up and proves, through the sizes below, that
    // there is a mesh, a sprite, an image and a text to tell apart.
    collect();
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_EQ(sprites.size(), 1u);
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_EQ(ui[1].kind, UiDrawKind::Text) << "the overriding canvas is drawn after its parent";
    // The counter is global and may hold casts from the setup, so it is zeroed before counting is
    // switched on.
    testsupport::dynamicCasts = 0;
    testsupport::countingCasts = true;
    collect();
    // Switched off before the checks, so that casts made outside the collection are not counted.
    testsupport::countingCasts = false;
    EXPECT_EQ(testsupport::dynamicCasts.load(), 0);
    // The second pass still found its items, so the zero above doesn't come from an empty pass.
    EXPECT_EQ(ui.size(), 2u);
}

// The sky a camera shows: the procedural sky's gradient colours, and a blending sky's two pictures
// with the blend value as the material holds it, clamped to 0..1.
TEST_F(FrameDrawListTest, SkyCamerasShowTheGradientAndTheBlendOfTwoPictures) {
    camera->SetBackgroundColor(Color::gray());
    FrameDrawList list;
    list.Collect();
    // The gradient is filled in even without a sky material, so a renderer can read both colours
    // in either case.
    EXPECT_EQ(list.cameras[0].sky.zenith, Color::gray()) << "no sky material: the background colour";
    EXPECT_EQ(list.cameras[0].sky.ground, Color::gray());

    auto procedural = std::make_shared<Material>("Skybox/Procedural");
    procedural->SetColor("_SkyTint", Color::blue());
    procedural->SetColor("_GroundColor", Color::white());
    RenderSettings::SetSkybox(procedural);
    // The argument is the fallback colour. Both properties are set on this material, so no gray
    // may show up in the result.
    const SkyDrawInfo gradient = FrameDrawList::CollectSky(Color::gray());
    EXPECT_EQ(gradient.zenith, Color::blue());
    EXPECT_EQ(gradient.ground, Color::white());
    EXPECT_TRUE(gradient.textures[0].empty());

    // These pictures come from the project's content folder. The macro is a string literal that
    // joins with the one after it, and the paths below carry no file extension.
    Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
    const char* dayPath = "Sprites/Skins/Skin Classic Preview";
    const char* duskPath = "Sprites/Skins/Skin Ninja Preview";
    auto blended = std::make_shared<Material>("Skybox/Blended");
    blended->SetColor("_Tint", Color::cyan());
    blended->SetTexture("_Tex", Resources::Load<Texture2D>(dayPath));
    blended->SetTexture("_Tex2", Resources::Load<Texture2D>(duskPath));
    RenderSettings::SetSkybox(blended);
    // value is what the material is given, shown what the draw list must report: 1.5 becomes 1 and
    // -0.2 becomes 0. NaN must become 0; since every ordered comparison with NaN is false, a plain
    // clamp can let it through.
    const struct {
        float value, shown;
    } blends[] = {{0.4f, 0.4f}, {0, 0}, {1, 1}, {1.5f, 1}, {-0.2f, 0}, {std::nanf(""), 0}};
    for (const auto& b : blends) {
        blended->SetFloat("_BlendCubemaps", b.value);
        list.Collect();
        // Taken anew after each Collect, because refilling the list may invalidate references into
        // it.
        const SkyDrawInfo& sky = list.cameras[0].sky;
        EXPECT_FLOAT_EQ(sky.blend, b.shown) << b.value;
        EXPECT_EQ(sky.textures[0], dayPath);
        EXPECT_EQ(sky.textures[1], duskPath);
        EXPECT_EQ(sky.zenith, Color::cyan());
    }

    camera->SetClearFlags(CameraClearFlags::SolidColor);
    list.Collect();
    // The blended material is still the current sky, so the camera's clear flags alone keep its
    // pictures out.
    EXPECT_TRUE(list.cameras[0].sky.textures[0].empty()) << "a solid-colour camera shows no sky";
    // Drops the textures loaded above, as this fixture's destructor doesn't clear the cache.
    Resources::ClearCache();
}

}  // namespace
