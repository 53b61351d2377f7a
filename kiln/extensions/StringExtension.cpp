/*
 * Both padding functions measure the gap to maxLength in bytes and let Loop build the filling.
 */
#include "kiln/extensions/StringExtension.h"

namespace KilnExtension {

std::string StringExtension::Loop(std::string_view str, int loop) {
    std::string result;
    if (loop <= 0 || str.empty()) return result;
    result.reserve(str.size() * static_cast<std::size_t>(loop));
    for (int i = 0; i < loop; ++i) result += str;
    return result;
}

std::string StringExtension::FillBefore(std::string_view str, std::string_view fill, int maxLength) {
    // Signed on purpose: an unsigned difference would wrap to a huge count when str is longer than
    // maxLength.
    const long long missing = static_cast<long long>(maxLength) - static_cast<long long>(str.size());
    // One repetition per missing byte, so a longer fill passes maxLength: "7", "ab" and 3 give
    // "abab7".
    std::string result = Loop(fill, missing > 0 ? static_cast<int>(missing) : 0);
    result += str;
    return result;
}

std::string StringExtension::FillAfter(std::string_view str, std::string_view fill, int maxLength) {
    const long long missing = static_cast<long long>(maxLength) - static_cast<long long>(str.size());
    std::string result(str);
    result += Loop(fill, missing > 0 ? static_cast<int>(missing) : 0);
    return result;
}

}  // namespace KilnExtension
