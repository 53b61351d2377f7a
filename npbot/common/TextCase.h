// Upper-casing of shown names (ASCII letters; other bytes, such as UTF-8 sequences, pass through).
#pragma once

#include <string>
#include <string_view>

namespace NPBot {

inline std::string ToUpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace NPBot
