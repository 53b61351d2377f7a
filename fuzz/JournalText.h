// Turns plain lines into preferences-journal lines by giving each its right checksum, so a fuzz
// input reaches the record reader instead of stopping at the framing.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/storage/PrefsFormat.h"

namespace fuzz {

inline std::string WithChecksums(std::string_view text) {
    std::string journal;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        const bool last = nl == std::string_view::npos;
        if (last) nl = text.size();
        const std::string_view body = text.substr(pos, nl - pos);
        char crc[10];
        std::snprintf(crc, sizeof crc, "%08x ", engine::prefs::Crc32(body));
        journal.append(crc).append(body);
        if (!last) journal += '\n';
        pos = nl + 1;
    }
    return journal;
}

}  // namespace fuzz
