/*
 * Stores a material as a shader name and four lists of named values that override the shader's
 * defaults. Reading a colour, float or vector looks in its list first, then in the built-in table,
 * and ends at a fixed fallback, so a fresh material answers without holding anything. Textures
 * have no default values, and the table only makes their names known. Writes touch the lists alone
 * and search before they append, which keeps a name unique within its list, though it may stand in
 * several lists.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"

namespace engine {

namespace {

enum class Kind { Color, Float, Vector, Texture };

// The kind says how much of `value` counts: a Float uses x alone, and a Texture entry is there
// only for its name.
struct ShaderProperty {
    const char* name;
    Kind kind;
    Vector4 value;  // colours as r, g, b, a
};

struct ShaderInfo {
    const char* name;
    std::vector<ShaderProperty> properties;
};

// The built-in shaders' properties, so that a fresh material answers HasProperty and reads the
// values a shader starts with.
const std::vector<ShaderInfo>& Shaders() {
    // Built once and constant afterwards, so the pointers ShaderDefault returns into it stay valid
    // while the program runs.
    static const std::vector<ShaderInfo> shaders = {
        {"Standard",
         {{"_Color", Kind::Color, {1, 1, 1, 1}},
          {"_MainTex", Kind::Texture, {}},
          {"_EmissionColor", Kind::Color, {0, 0, 0, 1}},
          {"_Glossiness", Kind::Float, {0.5f, 0, 0, 0}},
          {"_Metallic", Kind::Float, {0, 0, 0, 0}},
          {"_Cutoff", Kind::Float, {0.5f, 0, 0, 0}}}},
        {"Unlit/Color", {{"_Color", Kind::Color, {1, 1, 1, 1}}}},
        {"Unlit/Texture", {{"_MainTex", Kind::Texture, {}}}},
        {"Unlit/Transparent", {{"_Color", Kind::Color, {1, 1, 1, 1}}, {"_MainTex", Kind::Texture, {}}}},
        {"Skybox/Procedural",
         {{"_SkyTint", Kind::Color, {0.5f, 0.5f, 0.5f, 1}},
          {"_GroundColor", Kind::Color, {0.369f, 0.349f, 0.341f, 1}},
          {"_Exposure", Kind::Float, {1.3f, 0, 0, 0}},
          {"_SunSize", Kind::Float, {0.04f, 0, 0, 0}},
          {"_AtmosphereThickness", Kind::Float, {1, 0, 0, 0}}}},
        {"Skybox/Cubemap",
         {{"_Tint", Kind::Color, {0.5f, 0.5f, 0.5f, 0.5f}},
          {"_Exposure", Kind::Float, {1, 0, 0, 0}},
          {"_Rotation", Kind::Float, {0, 0, 0, 0}},
          {"_Tex", Kind::Texture, {}}}},
        // Two cube textures shown blended: 0 shows "_Tex", 1 "_Tex2".
        {"Skybox/Blended",
         {{"_Tint", Kind::Color, {0.5f, 0.5f, 0.5f, 0.5f}},
          {"_Exposure", Kind::Float, {1, 0, 0, 0}},
          {"_Rotation", Kind::Float, {0, 0, 0, 0}},
          {"_Tex", Kind::Texture, {}},
          {"_Tex2", Kind::Texture, {}},
          {"_BlendCubemaps", Kind::Float, {0, 0, 0, 0}}}},
    };
    return shaders;
}

// The kind has to match as well as the name: GetFloat("_Color") on a fresh "Standard" material
// finds nothing here and returns 0. A shader missing from the table gives null for every name.
const ShaderProperty* ShaderDefault(const std::string& shader, std::string_view name, Kind kind) {
    for (const ShaderInfo& info : Shaders()) {
        if (shader != info.name) continue;
        for (const ShaderProperty& p : info.properties)
            if (p.kind == kind && name == p.name) return &p;
        return nullptr;
    }
    return nullptr;
}

// Ignores the kind, unlike ShaderDefault, because HasProperty asks about the name alone.
bool ShaderHas(const std::string& shader, std::string_view name) {
    for (const ShaderInfo& info : Shaders()) {
        if (shader != info.name) continue;
        for (const ShaderProperty& p : info.properties)
            if (name == p.name) return true;
        return false;
    }
    return false;
}

// Serves const and non-const lists alike, and the pointer it returns is const when the list is. A
// later push_back may move the entries, so the pointer must not be kept across one.
template <class List>
auto* FindIn(List& list, std::string_view name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.name == name; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

Material::Material() = default;

// The name is not checked against the table. A material with an unknown shader works, but has only
// the properties set on it.
Material::Material(std::string shader) : shaderName(std::move(shader)) {}

// The name and queue are copied here because CopyPropertiesFromMaterial takes only the four lists.
// Later setter calls on one material do not change the other's lists.
std::shared_ptr<Material> Material::Copy(const Material& source) {
    auto copy = std::make_shared<Material>(source.shaderName);
    copy->SetName(source.name());
    copy->CopyPropertiesFromMaterial(source);
    copy->queue = source.queue;
    return copy;
}

// True for a name that was set though the shader does not list it, and for a listed one that was
// never set.
bool Material::HasProperty(std::string_view name) const {
    return FindIn(colors, name) || FindIn(floats, name) || FindIn(vectors, name) || FindIn(textures, name) ||
           ShaderHas(shaderName, name);
}

Color Material::GetColor(std::string_view name) const {
    if (const ColorProperty* p = FindIn(colors, name)) return p->value;
    if (const ShaderProperty* d = ShaderDefault(shaderName, name, Kind::Color))
        return {d->value.x, d->value.y, d->value.z, d->value.w};
    // Reached when the name is neither set nor a colour of the shader, such as "_Tint" on a fresh
    // "Standard" material.
    return Color::clear();
}

void Material::SetColor(std::string_view name, const Color& value) {
    if (ColorProperty* p = FindIn(colors, name)) {
        p->value = value;
        return;
    }
    // The entry needs its own copy of the name, since the view may point into a string that ends
    // with the call.
    colors.push_back({std::string(name), value});
}

float Material::GetFloat(std::string_view name) const {
    if (const FloatProperty* p = FindIn(floats, name)) return p->value;
    if (const ShaderProperty* d = ShaderDefault(shaderName, name, Kind::Float)) return d->value.x;
    return 0;
}

void Material::SetFloat(std::string_view name, float value) {
    if (FloatProperty* p = FindIn(floats, name)) {
        p->value = value;
        return;
    }
    floats.push_back({std::string(name), value});
}

// Integers share the float list. The cast cuts toward zero, so a stored 2.9 reads as 2 and -2.9 as
// -2.
int Material::GetInt(std::string_view name) const {
    return static_cast<int>(GetFloat(name));
}

// A float holds whole numbers exactly up to 16777216; a larger one may read back changed.
void Material::SetInt(std::string_view name, int value) {
    SetFloat(name, static_cast<float>(value));
}

Vector4 Material::GetVector(std::string_view name) const {
    if (const VectorProperty* p = FindIn(vectors, name)) return p->value;
    if (const ShaderProperty* d = ShaderDefault(shaderName, name, Kind::Vector)) return d->value;
    return {};
}

void Material::SetVector(std::string_view name, const Vector4& value) {
    if (VectorProperty* p = FindIn(vectors, name)) {
        p->value = value;
        return;
    }
    vectors.push_back({std::string(name), value});
}

Material::TextureProperty* Material::FindTexture(std::string_view name) {
    return FindIn(textures, name);
}

const Material::TextureProperty* Material::FindTexture(std::string_view name) const {
    return FindIn(textures, name);
}

// Finds or creates the entry for all three texture setters. Setting just an offset therefore adds
// an entry, after which HasProperty is true for that name. The reference is good only until the
// list grows again.
Material::TextureProperty& Material::TextureSlot(std::string_view name) {
    if (TextureProperty* p = FindTexture(name)) return *p;
    textures.push_back({});
    textures.back().name = std::string(name);
    return textures.back();
}

// Null does not mean the property is unknown: on a fresh "Standard" material
// HasProperty("_MainTex") is true, yet there is no entry to return.
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const TextureProperty* p = FindTexture(name);
    return p ? p->texture.shared() : nullptr;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // A null texture does not remove the entry, and its offset and scale stay as they were.
    TextureSlot(name).texture.Assign(std::move(texture));
}

std::string Material::GetTexturePath(std::string_view name) const {
    const TextureProperty* p = FindTexture(name);
    return p ? p->texture.path() : std::string();
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const TextureProperty* p = FindTexture(name);
    return p ? p->offset : Vector2{0, 0};
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    TextureSlot(name).offset = offset;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    const TextureProperty* p = FindTexture(name);
    // With the zero offset above, a scale of 1 leaves texture coordinates unchanged when nothing
    // was set.
    return p ? p->scale : Vector2{1, 1};
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) {
    TextureSlot(name).scale = scale;
}

// Replaces the lists outright, so values that `other` lacks are dropped, not merged. The shader
// and queue stay, and a property `other` never set then reads as this material's own shader
// default.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (&other == this) return;
    colors = other.colors;
    floats = other.floats;
    vectors = other.vectors;
    textures = other.textures;
}

std::vector<std::string> Material::GetPropertyNames() const {
    std::vector<std::string> names;
    auto add = [&](std::string_view n) {
        // A name already added keeps its first place, so one that is both set and listed by the
        // shader appears once, among the set ones.
        if (std::find(names.begin(), names.end(), n) == names.end()) names.emplace_back(n);
    };
    for (const auto& p : colors) add(p.name);
    for (const auto& p : floats) add(p.name);
    for (const auto& p : vectors) add(p.name);
    for (const auto& p : textures) add(p.name);
    for (const ShaderInfo& info : Shaders())
        if (shaderName == info.name)
            for (const ShaderProperty& p : info.properties) add(p.name);
    return names;
}

void Material::ColorProperty::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("value", value);
}

void Material::FloatProperty::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("value", value);
}

void Material::VectorProperty::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("value", value);
}

void Material::TextureProperty::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("texture", texture);
    r.Field("offset", offset);
    r.Field("scale", scale);
}

// Only set values pass through here. Defaults are looked up at each read, so a change in the table
// reaches every material that does not override it. Names are not checked for duplicates; FindIn
// answers with the first.
void Material::Reflect(Reflector& r) {
    ScriptableObject::Reflect(r);
    r.Field("shader", shaderName);
    r.Field("colors", colors);
    r.Field("floats", floats);
    r.Field("vectors", vectors);
    r.Field("textures", textures);
    r.Field("renderQueue", queue);
}

}  // namespace engine
