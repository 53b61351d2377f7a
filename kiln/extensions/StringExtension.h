// Padding and repeating texts (clock digits and the like).
#pragma once

#include <string>
#include <string_view>

namespace KilnExtension {

// Lengths count bytes, which is characters for the ASCII texts these are used on.
class StringExtension {
public:
    // `fill` repeated (maxLength - length of str) times, then str; str unchanged when it is
    // already that long ("7" with "0" and 2 gives "07").
    static std::string FillBefore(std::string_view str, std::string_view fill, int maxLength);
    // str, then the same repetition.
    static std::string FillAfter(std::string_view str, std::string_view fill, int maxLength);
    // str repeated `loop` times; empty for 0 or fewer.
    static std::string Loop(std::string_view str, int loop);
};

}  // namespace KilnExtension
