/*
 * Makes texture objects from PNG files by reading just the first 24 bytes: enough to prove the
 * format and get the size, with no pixel decoding. The loaders registered here lead to LoadPng,
 * which returns either a named texture or an error with its reason.
 */
#include "engine/render/Texture.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/assets/Resources.h"

namespace engine {

std::string Texture::path() const {
    return Resources::PathOf(this);
}

// Keeps both sizes at 1 or more, so code dividing by them needs no zero check.
Texture2D::Texture2D(int width, int height) {
    widthPx = width < 1 ? 1 : width;
    heightPx = height < 1 ? 1 : height;
}

Result<std::shared_ptr<Texture2D>> Texture2D::LoadPng(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        return Error{"cannot open the file"};
    }
    // Signature (8 bytes), then the IHDR chunk: length (4), "IHDR" (4), width (4), height (4).
    unsigned char head[24];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The byte count is tested first, since a shorter file leaves part of head unset.
    if (in.gcount() != static_cast<std::streamsize>(sizeof head) || std::memcmp(head, signature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        return Error{"not a PNG file"};
    }
    // PNG stores integers big-endian: bytes 0, 0, 1, 0 read as 256. Widening before the shift
    // keeps a high top byte out of the sign bit of an int.
    auto readU32 = [&](int at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) |
               (std::uint32_t(head[at + 2]) << 8) | std::uint32_t(head[at + 3]);
    };
    const std::uint32_t w = readU32(16), h = readU32(20);
    // PNG allows up to 2^31 - 1; anything past a GPU's reach is damaged content for us.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        return Error{"PNG size out of range (1..16384)"};
    }
    // The range check above means the casts to int cannot overflow.
    auto texture = std::make_shared<Texture2D>(static_cast<int>(w), static_cast<int>(h));
    const std::size_t slash = fullPath.find_last_of('/');
    std::string stem = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    // Names the texture after the file without folder or extension: "content/Skies/Day.png"
    // becomes "Day".
    if (const std::size_t dot = stem.find_last_of('.'); dot != std::string::npos) stem.resize(dot);
    texture->SetName(std::move(stem));
    return texture;
}

void RegisterTextureLoaders() {
    Resources::RegisterLoader<Texture2D>("png", &Texture2D::LoadPng);
    // Loaders are registered per requested type, so the base class needs its own, which runs the
    // same load and converts the pointer.
    Resources::RegisterLoader<Texture>(
        "png", [](const std::string& file) -> Result<std::shared_ptr<Texture>> {
            Result<std::shared_ptr<Texture2D>> texture = Texture2D::LoadPng(file);
            if (!texture) return Error{texture.error()};
            return std::shared_ptr<Texture>(texture.take());
        });
}

}  // namespace engine
