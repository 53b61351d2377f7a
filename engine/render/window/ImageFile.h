// Writes a picture to a file: PNG, or BMP when the name ends in ".bmp".
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {

// `rgb` holds height rows of width * 3 bytes, top row first. The error names the file and the
// reason (a folder that does not exist, no permission, a full disk).
Status WriteImage(const std::string& path, int width, int height, const unsigned char* rgb);

}  // namespace engine
