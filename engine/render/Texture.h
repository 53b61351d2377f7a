// Images the renderer samples (material slots, sky textures): only their size and the file they
// came from; the headless build never decodes pixels.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Result.h"

namespace engine {

enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

// Loaded from the resources folder by path: Resources::Load<Texture2D>("Skies/Day") reads
// content/Skies/Day.png (the size comes from the PNG header). A file that is not a PNG fails the
// load with its reason.
class Texture : public Object {
public:
    Texture() = default;

    int width() const { return widthPx; }    // [px], >= 1
    int height() const { return heightPx; }  // [px], >= 1
    // The resource path it was loaded from, "" for one made at run time.
    std::string path() const;

    TextureWrapMode wrapMode() const { return wrap; }
    void SetWrapMode(TextureWrapMode value) { wrap = value; }
    FilterMode filterMode() const { return filter; }
    void SetFilterMode(FilterMode value) { filter = value; }

protected:
    int widthPx = 1;
    int heightPx = 1;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    FilterMode filter = FilterMode::Bilinear;
};

class Texture2D : public Texture {
public:
    Texture2D() = default;
    // Sizes below 1 are raised to 1.
    Texture2D(int width, int height);

    // Reads the size from a PNG file's header; null with the reason in `error` otherwise.
    static Result<std::shared_ptr<Texture2D>> LoadPng(const std::string& fullPath);
};

// Installs the ".png" loaders for Texture and Texture2D (called by RegisterRenderTypes).
void RegisterTextureLoaders();

}  // namespace engine
