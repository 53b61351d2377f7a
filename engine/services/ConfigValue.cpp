/*
 * Parses a configuration text into a bool, integer or double anew on each call. Each view trims
 * blanks first and then accepts the text only if all of it fits; the number views also drop one
 * leading plus.
 */
#include "engine/services/ConfigValue.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

// The result points into s, so it must not outlive that string. Blank text gives an empty view.
std::string_view Trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return std::string_view(s).substr(b, e - b + 1);
}

// Only a is lowered, so b has to be given in lowercase.
bool IEquals(std::string_view a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

// from_chars takes no leading '+'; allow one, but not before another sign. False: nothing to parse.
bool StripPlus(std::string_view& s) {
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        // Without this test "+-5" would lose its plus and parse as -5.
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) return false;
    }
    return !s.empty();
}

}  // namespace

std::optional<bool> ConfigValue::BooleanValue() const {
    std::string_view s = Trimmed(value);
    for (const char* t : {"true", "1", "yes", "on"})
        if (IEquals(s, t)) return true;
    for (const char* f : {"false", "0", "no", "off"})
        if (IEquals(s, f)) return false;
    return std::nullopt;
}

std::optional<std::int64_t> ConfigValue::LongValue() const {
    std::string_view s = Trimmed(value);
    if (!StripPlus(s)) return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it can't use, so "12abc" yields 12 but fails the end
    // check. A number beyond 64 bits fails through ec.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> ConfigValue::DoubleValue() const {
    std::string_view s = Trimmed(value);
    if (!StripPlus(s)) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars reads "inf" and "nan" without an error, hence the extra finite test.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace engine
