/*
 * Removes carriage returns from a copy of the text: "a\r\nb" becomes "a\nb".
 */
#include "api/ads/MyAPIExtention.h"

#include <algorithm>

namespace API {

std::string MyAPIExtention::CheckCorrect(const std::string& text) {
    std::string out = text;
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    return out;
}

}  // namespace API
