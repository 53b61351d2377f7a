// Upper-casing of shown names (ASCII letters; other bytes, such as UTF-8 sequences, pass through).
#pragma once

#include <string>
#include <string_view>

namespace NPBot {

inline void ToUpperCaseInPlace(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

inline std::string ToUpperCase(std::string_view text) {
    std::string out(text);
    ToUpperCaseInPlace(out);
    return out;
}

}  // namespace NPBot
