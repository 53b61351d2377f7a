/*
 * Turns colour markup in log text into 24-bit SGR escape sequences, removes it, or leaves it as
 * written. ParseColorMode reads a mode from text, ChooseRendering combines it with facts about the
 * stream, and RenderMarkup applies the result in one left-to-right pass. That pass keeps a stack
 * of open colours, so closing a tag brings back the enclosing one. Nothing is stored between
 * calls, so a colour cannot carry over from one text to the next.
 */
#include "engine/core/ConsoleMarkup.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

struct Rgb {
    int r, g, b;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Checks every digit before converting, so HexDigit's -1 never reaches the arithmetic; lengths
// other than 3, 4, 6 and 8 fail.
bool ParseHex(std::string_view hex, Rgb& out) {
    for (char c : hex)
        if (HexDigit(c) < 0) return false;
    if (hex.size() == 3 || hex.size() == 4) {
        // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and f becomes 255. A
        // fourth, alpha digit is ignored.
        out = {HexDigit(hex[0]) * 17, HexDigit(hex[1]) * 17, HexDigit(hex[2]) * 17};
        return true;
    }
    if (hex.size() == 6 || hex.size() == 8) {
        auto byte = [&](size_t i) { return HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]); };
        out = {byte(0), byte(2), byte(4)};
        return true;
    }
    return false;
}

bool ParseColorValue(std::string_view value, Rgb& out) {
    // Strips one matching pair of quotes; the size test keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') return ParseHex(value.substr(1), out);
    static constexpr struct {
        std::string_view name;
        Rgb rgb;
    } kNames[] = {{"black", {0, 0, 0}},      {"white", {255, 255, 255}}, {"red", {255, 0, 0}},
                  {"green", {0, 128, 0}},    {"lime", {0, 255, 0}},      {"blue", {0, 0, 255}},
                  {"yellow", {255, 255, 0}}, {"cyan", {0, 255, 255}},    {"magenta", {255, 0, 255}},
                  {"orange", {255, 165, 0}}, {"grey", {128, 128, 128}},  {"gray", {128, 128, 128}},
                  {"purple", {128, 0, 128}}, {"brown", {165, 42, 42}},   {"silver", {192, 192, 192}}};
    // Names match exactly, so "Red" fails and its tag stays in the text.
    for (const auto& n : kNames)
        if (n.name == value) {
            out = n.rgb;
            return true;
        }
    return false;
}

void AppendSgr(std::string& out, const Rgb* color) {
    if (!color) {
        out += "\x1b[39m";
        return;
    }
    // The longest sequence, with three 255s, takes 19 characters plus the terminator.
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[38;2;%d;%d;%dm", color->r, color->g, color->b);
    out += buf;
}

bool IsOtherTag(std::string_view tag) {
    static constexpr std::array<std::string_view, 8> kTags = {"b",    "i",        "u",    "s",
                                                              "size", "material", "quad", "mark"};
    std::string_view name = tag;
    if (!name.empty() && name[0] == '/') name.remove_prefix(1);
    // Cuts off attributes: "size=20" leaves "size".
    const size_t end = name.find_first_of("= ");
    if (end != std::string_view::npos) name = name.substr(0, end);
    for (auto t : kTags)
        if (t == name) return true;
    return false;
}

}  // namespace

bool ParseColorMode(std::string_view text, ColorMode& mode) {
    if (text == "auto" || text == "tty" || text == "if-tty") {
        mode = ColorMode::Auto;
    } else if (text == "always" || text == "yes" || text == "force") {
        mode = ColorMode::Always;
    } else if (text == "never" || text == "no" || text == "none") {
        mode = ColorMode::Never;
    } else {
        return false;
    }
    return true;
}

MarkupRendering ChooseRendering(ColorMode mode, bool isTerminal, bool noColor, bool dumbTerminal) {
    switch (mode) {
        case ColorMode::Always:
            return MarkupRendering::Ansi;
        case ColorMode::Never:
            return MarkupRendering::Strip;
        case ColorMode::Auto:
            break;
    }
    // Without a terminal, Auto decides before noColor and dumbTerminal are looked at, so
    // redirected output keeps its markup.
    if (!isTerminal) return MarkupRendering::Keep;
    return noColor || dumbTerminal ? MarkupRendering::Strip : MarkupRendering::Ansi;
}

std::string RenderMarkup(std::string_view text, MarkupRendering rendering) {
    if (rendering == MarkupRendering::Keep || text.find('<') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::vector<Rgb> stack;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '<') {
            out += c;
            ++i;
            continue;
        }
        const size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        // A '<' of the text itself ("<=== done"): a tag starts at the last '<' before its '>'.
        if (tag.find('<') != std::string_view::npos) {
            // Emits only this '<' and rescans from the next character, so in "<- <b>" the later
            // tag is still recognised.
            out += c;
            ++i;
            continue;
        }
        Rgb rgb{};
        // An unknown colour fails here and falls to the last branch, which copies the tag as text.
        if (tag.size() > 6 && tag.substr(0, 6) == "color=" && ParseColorValue(tag.substr(6), rgb)) {
            stack.push_back(rgb);
            if (rendering == MarkupRendering::Ansi) AppendSgr(out, &stack.back());
        } else if (tag == "/color") {
            if (!stack.empty()) stack.pop_back();
            // After red, then blue, one close sends red again; with nothing left open it sends the
            // default colour.
            if (rendering == MarkupRendering::Ansi) AppendSgr(out, stack.empty() ? nullptr : &stack.back());
        } else if (IsOtherTag(tag)) {
            // dropped: a terminal has no sizes or materials, and bold would outlive its line
        } else {
            out.append(text.substr(i, close - i + 1));
        }
        i = close + 1;
    }
    // Unclosed colours end with the text, so they don't tint what the terminal prints next.
    if (rendering == MarkupRendering::Ansi && !stack.empty()) out += "\x1b[39m";
    return out;
}

}  // namespace engine
