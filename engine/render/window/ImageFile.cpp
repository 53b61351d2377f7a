/*
 * Writes RGB pictures as PNG or BMP and reads image files into RGBA through the stb libraries,
 * compiled into this file with static linkage. WriteImage opens the file itself and lets stb send
 * the bytes through a callback, so disk errors can be told from encoding errors. Both directions
 * report failure in the returned value, with the path and a reason.
 */
#include "engine/render/window/ImageFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {
namespace {

// Ignores ASCII case whatever the locale: "Shot.BMP" matches.
bool EndsWithBmp(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".bmp";
}

void WriteToFile(void* context, void* data, int size) {
    auto* file = static_cast<std::FILE*>(context);
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), file) != static_cast<std::size_t>(size)) {
        // Remembered by the stream's error flag, checked at the end.
    }
}

}  // namespace

Status WriteImage(const std::string& path, int width, int height, const unsigned char* rgb) {
    if (width <= 0 || height <= 0 || !rgb) return Status::Fail("\"" + path + "\": empty picture");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return Status::Fail("\"" + path + "\": " + std::strerror(errno));
    const int ok = EndsWithBmp(path)
                       ? stbi_write_bmp_to_func(WriteToFile, file, width, height, 3, rgb)
                       : stbi_write_png_to_func(WriteToFile, file, width, height, 3, rgb, width * 3);
    const bool streamFailed = std::ferror(file) != 0;
    const int savedErrno = errno;
    // Closing flushes buffered bytes, so a full disk may show up only here.
    const bool closeFailed = std::fclose(file) != 0;
    if (!ok || streamFailed || closeFailed) {
        // Don't leave a truncated picture behind.
        std::remove(path.c_str());
        return Status::Fail(
            "\"" + path + "\": " +
            (streamFailed || closeFailed ? std::strerror(savedErrno) : "could not encode the picture"));
    }
    return Ok();
}

Result<Picture> ReadImage(const std::string& path) {
    Picture picture;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (!data) return Result<Picture>::Fail("\"" + path + "\": " + stbi_failure_reason());
    picture.rgba.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 4);
    stbi_image_free(data);
    return picture;
}

}  // namespace engine
