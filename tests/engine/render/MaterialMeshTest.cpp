// Materials (shared assets versus per-renderer instances, properties by name, loading), the
// built-in meshes and mesh assets, and textures from PNG files.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

// Types are registered first, because the templates loaded by the tests name their components.
// Resource paths are then relative to the fixtures folder next to these tests.
class RenderAssetTest : public ::testing::Test {
protected:
    RenderAssetTest() {
        RegisterRenderTypes();
        Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/tests/engine/render/fixtures");
    }
    // Several tests work with cached assets, so the cache is emptied to make the next test load
    // its own.
    ~RenderAssetTest() override { Resources::ClearCache(); }

    // The material may be null, which is how the tests get a renderer with nothing assigned.
    MeshRenderer* MakeRenderer(const char* name, std::shared_ptr<Material> material) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    Loop loop;
};

TEST_F(RenderAssetTest, MaterialInstanceAndSharedColour) {
    auto red = std::make_shared<Material>();
    red->SetName("Red");
    red->SetColor(Color::red());
    MeshRenderer* first = MakeRenderer("First", red);
    MeshRenderer* second = MakeRenderer("Second", red);

    // material() gives the first renderer its own copy: the tint stays on it.
    first->material()->SetColor(Color::blue());
    EXPECT_EQ(first->material()->color(), Color::blue());
    // Further calls to material() must return this same copy. A new copy on each call would break
    // the pointer comparison.
    EXPECT_EQ(first->material(), first->sharedMaterial()) << "the instance is now the renderer's material";
    // The asset's name with a suffix, which tells a private copy from the asset in logs.
    EXPECT_EQ(first->material()->name(), "Red (Instance)");
    EXPECT_EQ(red->color(), Color::red());
    EXPECT_EQ(second->sharedMaterial()->color(), Color::red());

    // sharedMaterial() changes the asset for every renderer still using it.
    second->sharedMaterial()->SetColor(Color::green());
    // The second renderer was still on the asset, so the edit reaches red itself, while the first
    // keeps its blue copy.
    EXPECT_EQ(red->color(), Color::green());
    EXPECT_EQ(first->material()->color(), Color::blue());

    // Alpha-only edits through materials(), as the glass fade does on every slot.
    for (const auto& m : second->materials()) {
        Color c = m->GetColor("_Color");
        // Only alpha is replaced; the colour is read first so that the green survives.
        c.a = 0.25f;
        m->SetColor("_Color", c);
    }
    EXPECT_FLOAT_EQ(second->material()->color().a, 0.25f);
    // materials() hands out private copies just as material() does, so the asset's alpha stays 1.
    EXPECT_FLOAT_EQ(red->color().a, 1);

    // A renderer without a material draws with the default one and gets its own copy on demand.
    MeshRenderer* bare = MakeRenderer("Bare", nullptr);
    bare->material()->SetColor(Color::black());
    // The default material is shared by every renderer that has none, so painting the bare
    // renderer black must not reach it.
    EXPECT_EQ(Renderer::DefaultMaterial()->color(), Color::white());
}

TEST_F(RenderAssetTest, PropertiesByNameFollowTheShader) {
    Material standard;
    EXPECT_TRUE(standard.HasProperty("_Color"));
    EXPECT_EQ(standard.color(), Color::white());
    EXPECT_FLOAT_EQ(standard.GetFloat("_Glossiness"), 0.5f);
    // A property that neither the shader nor a setter has provided doesn't exist. The sky material
    // further down gets this one by setting it.
    EXPECT_FALSE(standard.HasProperty("_BlendCubemaps"));

    Material unlit("Unlit/Texture");
    EXPECT_FALSE(unlit.HasProperty("_Color"));
    EXPECT_EQ(unlit.GetColor("_Color"), Color::clear()) << "a missing property reads as zero";
    unlit.SetColor("_Color", Color::red());
    // Setting a property the shader doesn't list adds it to this material, so HasProperty changes
    // its answer.
    EXPECT_TRUE(unlit.HasProperty("_Color"));

    // The sky blender's slots: two textures and a float, with offsets kept per slot.
    Material sky("Skybox/Blend");
    sky.SetFloat("_BlendCubemaps", 0.5f);
    sky.SetTexture("_Tex", std::make_shared<Texture2D>(8, 8));
    sky.SetTextureOffset("_Tex2", {0.25f, 0});
    EXPECT_FLOAT_EQ(sky.GetFloat("_BlendCubemaps"), 0.5f);
    EXPECT_EQ(sky.GetTexture("_Tex")->width(), 8);
    // The offset was set on a slot without a texture: it is kept, the texture stays null and the
    // scale stays at 1.
    EXPECT_EQ(sky.GetTexture("_Tex2"), nullptr);
    EXPECT_EQ(sky.GetTextureOffset("_Tex2"), Vector2(0.25f, 0));
    EXPECT_EQ(sky.GetTextureScale("_Tex2"), Vector2(1, 1));

    // The sky colour the renderer clears to comes from the sky material.
    RenderSettings::SetSkybox(std::make_shared<Material>("Skybox/Procedural"));
    RenderSettings::skybox()->SetColor("_SkyTint", Color::cyan());
    // Black is the fallback for when no sky colour can be found. Cyan shows that the material's
    // tint is used instead.
    EXPECT_EQ(RenderSettings::SkyColor(Color::black()), Color::cyan());
    loop.Reset();
    EXPECT_EQ(RenderSettings::skybox(), nullptr) << "the loop's reset clears the sky";
}

TEST_F(RenderAssetTest, LoadsMaterialsAndSharesThemAcrossTemplateCopies) {
    auto glass = Resources::Load<Material>("Materials/Glass");
    ASSERT_NE(glass, nullptr);
    EXPECT_NEAR(glass->color().b, 1, 1e-6f);
    // The alpha corresponds to a byte value: 128 / 255 = 0.502, so an exact 0.5 would miss this
    // tolerance.
    EXPECT_NEAR(glass->color().a, 128 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(glass->GetFloat("_Glossiness"), 0.9f);
    EXPECT_EQ(glass->renderQueue(), 3000);
    // The material remembers the path its texture came from, alongside the loaded texture.
    EXPECT_EQ(glass->GetTexturePath("_MainTex"), "Textures/Frost");
    ASSERT_NE(glass->mainTexture(), nullptr);
    EXPECT_EQ(glass->mainTexture()->width(), 64);
    EXPECT_EQ(glass->mainTexture()->height(), 32);
    EXPECT_EQ(glass->mainTextureOffset(), Vector2(0.5f, 0));

    auto pane = Resources::LoadTemplate("Props/Glass Pane");
    ASSERT_NE(pane, nullptr);
    GameObject* a = Instantiate(pane);
    GameObject* b = Instantiate(pane);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    // Compared by address: both copies point at the one cached asset, which a template copy must
    // not duplicate.
    EXPECT_EQ(ra->sharedMaterial(), glass.get());
    EXPECT_EQ(rb->sharedMaterial(), glass.get());
    // The built-in cube is shared as well; asking for the primitive again gives the same mesh
    // object.
    EXPECT_EQ(a->GetComponent<MeshFilter>()->sharedMesh(), Mesh::Primitive(PrimitiveType::Cube));
    ra->material()->SetColor(Color::red());
    EXPECT_NE(rb->sharedMaterial()->color(), Color::red());
}

TEST_F(RenderAssetTest, BadContentFailsWithOneLine) {
    // Captures log lines from here on, so it has to exist before the failing loads.
    LogCapture log;
    // One missing mesh fails the whole template, so the caller gets null and not a half-built
    // object.
    EXPECT_EQ(Resources::LoadTemplate("Props/Bad Mesh"), nullptr);
    EXPECT_EQ(log.Count("Meshes/Missing"), 1);
    EXPECT_EQ(Resources::Load<Texture2D>("Textures/Broken"), nullptr);
    EXPECT_EQ(log.Count("not a PNG file"), 1);

    const auto missing = Texture2D::LoadPng("/nonexistent/file.png");
    EXPECT_FALSE(missing);
    // LoadPng hands its error text back in the result, which lets the caller decide how to report
    // it.
    EXPECT_EQ(missing.error(), "cannot open the file");
}

TEST_F(RenderAssetTest, PrimitiveMeshesHaveTheEnginesSizes) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    const Case cases[] = {
        {PrimitiveType::Sphere, {1, 1, 1}},   {PrimitiveType::Capsule, {1, 2, 1}},
        {PrimitiveType::Cylinder, {1, 2, 1}}, {PrimitiveType::Cube, {1, 1, 1}},
        {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        auto mesh = Mesh::Primitive(c.type);
        const char* name = Mesh::PrimitiveName(c.type);
        EXPECT_EQ(mesh->bounds().center(), Vector3::zero()) << name;
        EXPECT_EQ(mesh->bounds().size(), c.size) << name;
        // Normals and texture coordinates run parallel to the vertices, one for each. The winding
        // check below indexes the normals with vertex indices.
        EXPECT_EQ(mesh->normals().size(), mesh->vertices().size()) << name;
        EXPECT_EQ(mesh->uv().size(), mesh->vertices().size()) << name;
        // ASSERT, because the loop below reads t[i + 1] and t[i + 2] and would run past the end
        // with a partial triangle.
        ASSERT_EQ(mesh->triangles().size() % 3, 0u) << name;
        // Every face is wound to face the way its vertices' normals point.
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->triangles();
        int wrong = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // The cross product gives the side the winding faces, and the corner normals are
            // summed so that smooth surfaces work too. A result of 0 counts as wrong, which also
            // catches triangles without area.
            if (Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << name;
    }
    // The quad faces -z, the plane up.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad)->normals()[0], Vector3::back());
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->normals()[0], Vector3::up());

    // World bounds follow the transform.
    GameObject* go = GameObject::Create("Pillar");
    go->transform()->SetPosition({2, 0, 0});
    go->transform()->SetLocalScale({1, 3, 1});
    go->transform()->SetEulerAngles({0, 0, 90});
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Cylinder));
    const Bounds world = go->AddComponent<MeshRenderer>()->bounds();
    EXPECT_EQ(world.center(), Vector3(2, 0, 0));
    // The cylinder is 1 x 2 x 1. Scaling y by 3 gives 1 x 6 x 1, and the quarter turn about z lays
    // the long side along x: 6 x 1 x 1, still centred on the position.
    EXPECT_EQ(world.size(), Vector3(6, 1, 1));
}

TEST_F(RenderAssetTest, MeshAssetsGetNormalsAndBoundsAndFiltersCopyOnWrite) {
    auto wedge = Resources::Load<Mesh>("Meshes/Wedge");
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(wedge->bounds().size(), Vector3(1, 1, 2));
    ASSERT_EQ(wedge->normals().size(), 4u);
    // A vertex used by several faces would get a blend of their normals, so this one gives an
    // exact value to compare.
    EXPECT_EQ(wedge->normals()[1], Vector3::back()) << "only on the first face, which faces -z";

    GameObject* go = GameObject::Create("Wedge");
    auto* filter = go->AddComponent<MeshFilter>();
    filter->SetSharedMesh(wedge);
    // mesh() gives the filter its own copy to edit. The new list has four vertices again, so the
    // copied triangle indices stay valid.
    filter->mesh()->SetVertices({{0, 0, 0}, {0, 5, 0}, {1, 0, 0}, {0, 0, 2}});
    // The bounds follow the new vertices without a separate call: y now runs from 0 to 5.
    EXPECT_EQ(filter->mesh()->bounds().size(), Vector3(1, 5, 2));
    EXPECT_EQ(wedge->bounds().size(), Vector3(1, 1, 2)) << "the shared asset is untouched";

    LogCapture log;
    // Valid indices are 0 to 3, so 9 makes the whole list invalid, although the other two are
    // fine.
    EXPECT_FALSE(filter->mesh()->SetTriangles({0, 1, 9}));
    EXPECT_EQ(log.Count("outside the 4 vertices"), 1);
    // The rejected call changed nothing: the two earlier triangles, six indices, are still in
    // place.
    EXPECT_EQ(filter->mesh()->triangles().size(), 6u);
}

}  // namespace
