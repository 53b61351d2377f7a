// Pictures in files: written as PNG (BMP for a ".bmp" name), read from PNG, JPEG, BMP or TGA.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// `rgb` holds height rows of width * 3 bytes, top row first. The error names the file and the
// reason (a folder that does not exist, no permission, a full disk).
Status WriteImage(const std::string& path, int width, int height, const unsigned char* rgb);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // height rows of width * 4 bytes, top row first
};

// The error names the file and the reason.
Result<Picture> ReadImage(const std::string& path);

}  // namespace engine
