// A material: the shader a renderer draws with and that shader's named properties (colours,
// floats, vectors, textures with offset and scale), as an asset of the resources folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

// As a data asset:
//   {"class": "Material", "fields": {"shader": "Standard",
//     "colors":   [{"name": "_Color", "value": "#FF8800"}],
//     "floats":   [{"name": "_Glossiness", "value": 0.2}],
//     "vectors":  [{"name": "_Wind", "value": [1, 0, 0, 0]}],
//     "textures": [{"name": "_MainTex", "texture": "Textures/Grass", "offset": [0, 0], "scale": [1, 1]}]}}
//
// A shader name brings its properties with their defaults ("Standard": _Color white, _MainTex,
// _EmissionColor black, _Glossiness 0.5, _Metallic 0; "Unlit/Color": _Color; "Skybox/Procedural";
// "Skybox/Cubemap"; "Skybox/Blended": _Tex, _Tex2, _BlendCubemaps; see Material.cpp); a shader we
// do not know has only the properties set on it. Setting a property the shader lacks adds it, so
// HasProperty tells what can be read. Only the properties set are written out.
//
// Reading a property that is not there gives the zero value of its kind (clear colour, 0, null
// texture, offset 0 and scale 1) without an error: code that tints "any material" must not
// flood the log. Loaded materials are shared by every renderer that names them; change a copy
// (Renderer::material()) unless the change is meant for all of them.
class Material : public ScriptableObject {
public:
    Material();
    explicit Material(std::string shaderName);
    // A copy of every property and the shader, named like the source (for renderer instances,
    // the caller appends " (Instance)").
    static std::shared_ptr<Material> Copy(const Material& source);

    const std::string& shader() const { return shaderName; }
    // Properties set on the material keep their values; the others now read as the new shader's
    // defaults.
    void SetShader(std::string name) { shaderName = std::move(name); }

    bool HasProperty(std::string_view name) const;

    // "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);

    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Integers are kept as floats, as shaders see them.
    int GetInt(std::string_view name) const;
    void SetInt(std::string_view name, int value);

    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value);

    // Texture slots: the texture (loaded from its path on first read), its UV offset and scale.
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    // The slot's texture path ("" when none or made at run time).
    std::string GetTexturePath(std::string_view name) const;
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vector2 scale);

    // "_MainTex".
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vector2 value) { SetTextureOffset("_MainTex", value); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vector2 value) { SetTextureScale("_MainTex", value); }

    // Copies every property of `other` (not the shader).
    void CopyPropertiesFromMaterial(const Material& other);

    // Draw order among transparent objects; 2000 opaque (default), 3000 transparent.
    int renderQueue() const { return queue; }
    void SetRenderQueue(int value) { queue = value; }

    // Names of the properties present, by kind (for renderers and tools).
    std::vector<std::string> GetPropertyNames() const;

    void Reflect(Reflector& r) override;

    struct ColorProperty {
        std::string name;
        Color value;
        void Reflect(Reflector& r);
    };
    struct FloatProperty {
        std::string name;
        float value = 0;
        void Reflect(Reflector& r);
    };
    struct VectorProperty {
        std::string name;
        Vector4 value;
        void Reflect(Reflector& r);
    };
    struct TextureProperty {
        std::string name;
        AssetRef<Texture> texture;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
        void Reflect(Reflector& r);
    };

private:
    TextureProperty* FindTexture(std::string_view name);
    const TextureProperty* FindTexture(std::string_view name) const;
    TextureProperty& TextureSlot(std::string_view name);

    std::string shaderName = "Standard";
    std::vector<ColorProperty> colors;
    std::vector<FloatProperty> floats;
    std::vector<VectorProperty> vectors;
    std::vector<TextureProperty> textures;
    int queue = 2000;
};

}  // namespace engine
