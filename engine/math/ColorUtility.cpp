// HTML colour strings: hex forms and the common colour names.
#include "engine/math/ColorUtility.h"

#include <cstdint>
#include <cstdio>

#include "engine/math/Color32.h"

namespace engine {

namespace {

struct NamedColor {
    const char* name;
    std::uint8_t r, g, b;
};

// Names must be in lower case, because EqualsIgnoreCase folds the text and not the name. Some
// entries are aliases with equal bytes, such as cyan and aqua. These are the HTML values, so
// "yellow" is pure here and differs from Color::yellow().
constexpr NamedColor kNamedColors[] = {
    {"red", 0xFF, 0x00, 0x00},      {"cyan", 0x00, 0xFF, 0xFF},      {"blue", 0x00, 0x00, 0xFF},
    {"darkblue", 0x00, 0x00, 0xA0}, {"lightblue", 0xAD, 0xD8, 0xE6}, {"purple", 0x80, 0x00, 0x80},
    {"yellow", 0xFF, 0xFF, 0x00},   {"lime", 0x00, 0xFF, 0x00},      {"fuchsia", 0xFF, 0x00, 0xFF},
    {"white", 0xFF, 0xFF, 0xFF},    {"silver", 0xC0, 0xC0, 0xC0},    {"grey", 0x80, 0x80, 0x80},
    {"gray", 0x80, 0x80, 0x80},     {"black", 0x00, 0x00, 0x00},     {"orange", 0xFF, 0xA5, 0x00},
    {"brown", 0xA5, 0x2A, 0x2A},    {"maroon", 0x80, 0x00, 0x00},    {"green", 0x00, 0x80, 0x00},
    {"olive", 0x80, 0x80, 0x00},    {"navy", 0x00, 0x00, 0x80},      {"teal", 0x00, 0x80, 0x80},
    {"aqua", 0x00, 0xFF, 0xFF},     {"magenta", 0xFF, 0x00, 0xFF},
};

// Gives 0 to 15, or -1 for a character that is not a hex digit, which ParseHex takes as failure.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Walks the name and folds ASCII capitals in the text. A text that is too short fails inside the
// loop; one that is too long, such as "redd" against "red", fails at the final length check.
bool EqualsIgnoreCase(std::string_view text, const char* name) {
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i]) return false;
    }
    return i == text.size();
}

Color FromBytes(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Takes the digits without '#'. The caller must pass at most 8 characters, the size of the buffer.
// Every digit is checked before color is written, so a bad one leaves it unchanged.
bool ParseHex(std::string_view hex, Color& color) {
    int digits[8];
    for (std::size_t i = 0; i < hex.size(); ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return false;
    }
    switch (hex.size()) {
        case 3:  // #RGB: each digit doubled, F -> FF
            color = FromBytes(digits[0] * 17, digits[1] * 17, digits[2] * 17, 255);
            return true;
        // The fourth digit is alpha: "F008" gives red with alpha 8 * 17 = 136, the byte 0x88.
        case 4:
            color = FromBytes(digits[0] * 17, digits[1] * 17, digits[2] * 17, digits[3] * 17);
            return true;
        // Pairs are high digit first: "A5" is 10 * 16 + 5 = 165.
        case 6:
            color = FromBytes(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                              digits[4] * 16 + digits[5], 255);
            return true;
        case 8:
            color = FromBytes(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                              digits[4] * 16 + digits[5], digits[6] * 16 + digits[7]);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view htmlString, Color& color) {
    if (htmlString.empty()) return false;
    if (htmlString[0] == '#') {
        const std::string_view hex = htmlString.substr(1);
        // Must stay ahead of ParseHex, whose digit buffer holds 8 entries. A lone "#" is rejected
        // here too.
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
        return ParseHex(hex, color);
    }
    // Text without '#' is tried as a name only, so "FF0000" fails. The match covers the whole
    // text; surrounding spaces make it fail.
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoreCase(htmlString, named.name)) {
            color = FromBytes(named.r, named.g, named.b, 255);
            return true;
        }
    }
    return false;
}

// Alpha is dropped. To read the result back with TryParseHtmlString, put a '#' in front.
std::string ColorUtility::ToHtmlStringRGB(const Color& color) {
    const Color32 c(color);
    // Six digits and the terminator need 7 characters. Bytes print as exactly two digits, so (1,
    // 0.5, 0) becomes "FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
    const Color32 c(color);
    // Eight digits and the terminator need 9 characters.
    char text[10];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return text;
}

}  // namespace engine
