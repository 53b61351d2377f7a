/*
 * Draws strings as textured quads: each distinct combination of text, pixel size, wrap width and
 * column is rasterised by SDL_ttf into an OpenGL texture and found again in a cache on later
 * draws. Draw builds the key, has the state find or render it, stamps the entry with the current
 * frame and places the quad. EndFrame advances that frame number and frees the entries left
 * unstamped for too long. Textures are created and deleted here, so the context must be current in
 * Draw, EndFrame and the destructor. Without a usable face, Draw returns at once.
 */
#include "engine/render/window/TextRenderer.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/core/ConsoleMarkup.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

// Faces are opened per whole pixel size; beyond these the size is clamped.
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 256;
// A rendered text that has not been drawn for this many frames gives its texture back.
constexpr int kKeepFrames = 120;

// A non-empty SKYHOP_FONT is taken as it is, before the candidates are tried; whether the file
// opens is found out in Font at the first draw.
std::string FindFace() {
    if (const char* env = std::getenv("SKYHOP_FONT"); env && *env) return env;
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
    };
    // The error_code overload does not throw, so a path that cannot be examined just counts as
    // absent.
    std::error_code ec;
    for (const char* path : kCandidates)
        if (std::filesystem::is_regular_file(path, ec)) return path;
    return {};
}

// Everything that changes the rendered pixels. Colour is left out because the text is rendered
// white and tinted when drawn, so one texture serves every colour.
struct Key {
    std::string text;
    int pixels;
    int wrapWidth;
    int align;
    bool operator==(const Key& o) const {
        return pixels == o.pixels && wrapWidth == o.wrapWidth && align == o.align && text == o.text;
    }
};

struct KeyHash {
    // Must use no field that operator== ignores, or equal keys could land in different buckets.
    std::size_t operator()(const Key& k) const {
        std::size_t h = std::hash<std::string>()(k.text);
        h ^= static_cast<std::size_t>(k.pixels) * 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= static_cast<std::size_t>(k.wrapWidth) * 0xc2b2ae3d27d4eb4fULL + (h << 6) + (h >> 2);
        h ^= static_cast<std::size_t>(k.align) + (h << 6) + (h >> 2);
        return h;
    }
};

// A plain record without a destructor: whoever erases it from the cache must delete the texture
// first.
struct Rendered {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    std::uint64_t lastFrame = 0;
};

int Column(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return 1;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return 2;
        default:
            return 0;
    }
}

int Row(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 1;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

struct TextRenderer::State {
    std::string path;
    bool ttfReady = false;
    // A null value marks a size whose opening failed.
    std::unordered_map<int, TTF_Font*> fonts;
    std::unordered_map<Key, Rendered, KeyHash> cache;
    std::uint64_t frame = 1;
    std::string scratch;

    // The failure is stored too, so a face that cannot be opened gives one error line per pixel
    // size instead of one per draw.
    TTF_Font* Font(int pixels) {
        auto it = fonts.find(pixels);
        if (it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
        if (!font) Debug::LogError("Font " + path + ": " + TTF_GetError());
        fonts[pixels] = font;
        return font;
    }

    // Returns the cached entry or makes it; null when rendering fails, and then nothing is cached.
    // The pointer survives later insertions, since unordered_map keeps its elements in place, but
    // not the erasing of its entry in EndFrame.
    Rendered* Render(const Key& key) {
        auto it = cache.find(key);
        if (it != cache.end()) return &it->second;
        TTF_Font* font = Font(key.pixels);
        if (!font) return nullptr;
        // The alignment belongs to the font object, which all columns of this size share, so it is
        // set before each rendering.
        TTF_SetFontWrappedAlign(font, key.align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : key.align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                       : TTF_WRAPPED_ALIGN_RIGHT);
        const SDL_Color white{255, 255, 255, 255};
        // SDL_ttf takes a wrap width of 0 as "break at newlines only".
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
            font, key.text.c_str(), white, static_cast<Uint32>(std::max(0, key.wrapWidth)));
        if (!surface) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
        Rendered r;
        r.width = rgba->w;
        r.height = rgba->h;
        glGenTextures(1, &r.texture);
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Surface rows may be padded, so the row length comes from the pitch. It is global OpenGL
        // state and goes back to 0 below, or later uploads elsewhere would be read with the wrong
        // stride.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, r.width, r.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        SDL_FreeSurface(rgba);
        return &cache.emplace(key, r).first->second;
    }
};

TextRenderer::TextRenderer() : state(std::make_unique<State>()) {
    state->path = FindFace();
    if (state->path.empty()) {
        Debug::LogError("No font found (install fonts-dejavu-core or set SKYHOP_FONT): texts are not drawn");
        return;
    }
    // On failure the path is cleared as well, so facePath is empty exactly when hasFace is false.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Debug::LogError(std::string("Fonts: ") + TTF_GetError() + ": texts are not drawn");
        state->path.clear();
        return;
    }
    state->ttfReady = true;
}

// Fonts are closed before TTF_Quit, which ends the library they depend on.
TextRenderer::~TextRenderer() {
    for (auto& [key, r] : state->cache) glDeleteTextures(1, &r.texture);
    for (auto& [pixels, font] : state->fonts)
        if (font) TTF_CloseFont(font);
    if (state->ttfReady) TTF_Quit();
}

bool TextRenderer::hasFace() const {
    return state->ttfReady;
}

const std::string& TextRenderer::facePath() const {
    return state->path;
}

void TextRenderer::Draw(std::string_view text, const Rect& area, float pixelHeight, TextAnchor alignment,
                        const Color& color) {
    // The negated comparison also turns away a NaN height.
    if (!state->ttfReady || text.empty() || area.width <= 0 || !(pixelHeight > 0)) return;
    State& s = *state;
    const int pixels = std::clamp(static_cast<int>(std::lround(pixelHeight)), kMinPixels, kMaxPixels);
    Key key{RenderMarkup(text, MarkupRendering::Strip), pixels, static_cast<int>(std::floor(area.width)),
            Column(alignment)};
    // Tested after the markup is stripped, so a text of nothing but tags and blanks makes no
    // texture.
    if (key.text.find_first_not_of(" \n") == std::string::npos) return;
    Rendered* r = s.Render(key);
    if (!r) return;
    r->lastFrame = s.frame;

    const float w = static_cast<float>(r->width), h = static_cast<float>(r->height);
    const int col = Column(alignment), row = Row(alignment);
    // Rounded to whole pixels so that texels fall exactly on screen pixels and linear filtering
    // does not blur the glyphs.
    const float x = std::round(col == 0   ? area.x
                               : col == 1 ? area.x + (area.width - w) / 2
                                          : area.xMax() - w);
    // For an area at y 100 with height 40 and a text 20 high, the upper edge is 140, 130 or 120
    // for top, middle and bottom.
    const float top = row == 0 ? area.yMax() : row == 1 ? area.y + (area.height + h) / 2 : area.y + h;
    const float y = std::round(top - h);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, r->texture);
    glColor4f(color.r, color.g, color.b, color.a);
    glBegin(GL_QUADS);
    // The first uploaded row is the top of the text and sits at v = 0, so the lower corners take v
    // = 1.
    glTexCoord2f(0, 1);
    glVertex2f(x, y);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y + h);
    glTexCoord2f(0, 0);
    glVertex2f(x, y + h);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void TextRenderer::EndFrame() {
    State& s = *state;
    ++s.frame;
    // Sweeping every 30th frame means a texture goes 121 to 150 frames after its last draw: one
    // last drawn in frame 31 stays at 150 (119 frames) and goes at 180.
    if (s.frame % 30 != 0) return;
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        if (s.frame - it->second.lastFrame > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = s.cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
