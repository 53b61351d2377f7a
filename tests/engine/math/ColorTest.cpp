/*
 * Checks how colours convert between HTML text, float channels, bytes and HSV. Parsing runs
 * against tables of accepted and refused strings, with the output colour preset so that a missing
 * or unwanted write shows up. Printed text is fed back through the parser, which ties the two
 * directions together. Expected values with byte channels are built as fractions of 255, the same
 * scale the hex digits use.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/math/Color32.h"
#include "engine/math/ColorUtility.h"
#include "tests/engine/math/MathTestSupport.h"

using engine::Color;
using engine::Color32;
using engine::ColorUtility;

namespace {

// Takes channels in 0 to 255 and divides by a float, since integer division would turn everything
// below 255 into 0. Alpha defaults to opaque, as it does for text without alpha digits.
Color Bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

TEST(ColorUtilityParse, AcceptsHexFormsAndColourNames) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Short forms double each digit, so "#0F08" reads as 00 FF 00 88. The names follow HTML, not
    // the constants of Color: "lime" is Color::green() while "green" is the half-bright 0x80, and
    // "yellow" is pure 255, 255, 0.
    const Case cases[] = {
        {"#FF0000", Color::red()},
        {"#ff0000", Color::red()},
        {"#f00", Color::red()},
        {"#0F08", Bytes(0x00, 0xFF, 0x00, 0x88)},
        {"#00FF0080", Bytes(0, 255, 0, 128)},
        {"#12aBcD", Bytes(0x12, 0xAB, 0xCD)},
        {"#00000000", Color::clear()},
        {"red", Color::red()},
        {"RED", Color::red()},
        {"cyan", Color::cyan()},
        {"aqua", Color::cyan()},
        {"blue", Color::blue()},
        {"darkblue", Bytes(0, 0, 0xA0)},
        {"lightblue", Bytes(0xAD, 0xD8, 0xE6)},
        {"purple", Bytes(0x80, 0, 0x80)},
        {"yellow", Bytes(255, 255, 0)},
        {"lime", Color::green()},
        {"green", Bytes(0, 0x80, 0)},
        {"fuchsia", Color::magenta()},
        {"magenta", Color::magenta()},
        {"white", Color::white()},
        {"silver", Bytes(0xC0, 0xC0, 0xC0)},
        {"grey", Bytes(0x80, 0x80, 0x80)},
        {"black", Color::black()},
        {"orange", Bytes(0xFF, 0xA5, 0)},
        {"brown", Bytes(0xA5, 0x2A, 0x2A)},
        {"maroon", Bytes(0x80, 0, 0)},
        {"olive", Bytes(0x80, 0x80, 0)},
        {"navy", Bytes(0, 0, 0x80)},
        {"teal", Bytes(0, 0x80, 0x80)},
    };
    for (const Case& c : cases) {
        // A preset that matches no expected value, so a parse that returns true without writing
        // the colour fails the comparison.
        Color parsed(0.1f, 0.2f, 0.3f, 0.4f);
        EXPECT_TRUE(ColorUtility::TryParseHtmlString(c.text, parsed)) << c.text;
        EXPECT_EQ(parsed, c.expected) << c.text;
    }
}

TEST(ColorUtilityParse, RejectsMalformedStringsAndKeepsTheColour) {
    // The digit counts refused here are 0, 2, 5, 7 and 9, leaving 3, 4, 6 and 8 as the accepted
    // lengths. The others have a bad digit, a sign, a missing hash, a stray space or a name with
    // extra letters; surrounding spaces are not trimmed.
    const char* cases[] = {"",           "#",       "#12",     "#12345",    "#1234567",
                           "#123456789", "#GG0000", "FF0000",  "#FF 000",   "#-FF000",
                           " red",       "red ",    "reddish", "dark blue", "#ff0000ff0"};
    const Color keep(0.1f, 0.2f, 0.3f, 0.4f);
    for (const char* text : cases) {
        Color parsed = keep;
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, parsed)) << '"' << text << '"';
        EXPECT_EQ(parsed, keep) << '"' << text << '"';
    }
    // A string_view need not be terminated where it ends.
    Color parsed;
    // The view covers just "#00F". A parser that read on to the terminator would meet the garbage
    // and fail.
    EXPECT_TRUE(ColorUtility::TryParseHtmlString(std::string_view("#00F-garbage", 4), parsed));
    EXPECT_EQ(parsed, Color::blue());
}

TEST(ColorUtilityPrint, WritesUppercaseHexWithClampedRoundedChannels) {
    struct Case {
        Color color;
        const char* rgb;
        const char* rgba;
    };
    // Channels are clamped before scaling: 2.0 gives FF and -1.0 gives 00. Then 0.25 * 255 = 63.75
    // rounds to 64, which is hex 40, and 0.001 * 255 = 0.255 rounds down to 00.
    const Case cases[] = {
        {Color::red(), "FF0000", "FF0000FF"},
        {Color::clear(), "000000", "00000000"},
        {Color(0.5f, 0.5f, 0.5f, 0.5f), "808080", "80808080"},  // 127.5 rounds to the even 128
        {Color(2.0f, -1.0f, 0.25f, 1.5f), "FF0040", "FF0040FF"},
        {Color(0.1f, 0.9f, 0.999f, 0.001f), "1AE6FF", "1AE6FF00"},
        {Bytes(0xAB, 0xCD, 0xEF, 0x12), "ABCDEF", "ABCDEF12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorUtility::ToHtmlStringRGB(c.color), c.rgb);
        EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(c.color), c.rgba);
        Color back;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString("#" + std::string(c.rgba), back));
        // Text keeps 8 bits per channel, so 0.1 comes back as 26 / 255. Both sides are reduced to
        // bytes because the float values need not match.
        EXPECT_EQ(Color32(back), Color32(c.color));
    }
}

TEST(ColorValues, ConstantsConversionsAndInterpolation) {
    EXPECT_EQ(Color(), Color::clear());
    EXPECT_EQ(Color(1, 0, 0), Color::red());  // alpha defaults to opaque
    EXPECT_EQ(Color::grey(), Color::gray());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // Lerp clamps t, so 3.0 acts as 1 and does not run past white.
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3.0f), Color::white());
    // Scaling by a number covers alpha as well: opaque red at half is half transparent.
    EXPECT_EQ(Color::red() * 0.5f, Color(0.5f, 0, 0, 0.5f));
    // The yellow constant is 255, 235, 4, which differs from the colour that the name "yellow"
    // parses to.
    EXPECT_EQ(Color32(Color::yellow()), Color32(255, 235, 4, 255));
    EXPECT_EQ(Color(Color32(255, 0, 128, 255)), Bytes(255, 0, 128));

    struct HsvCase {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn: 1, 0, 0.5 lies at 330 degrees, and 330 / 360 = 11 / 12.
    // Grey has no hue, so both hue and saturation are expected to be 0.
    const HsvCase cases[] = {
        {Color::red(), 0, 1, 1},
        {Color::green(), 1.0f / 3, 1, 1},
        {Color::blue(), 2.0f / 3, 1, 1},
        {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
        {Color(1, 0, 0.5f), 11.0f / 12, 1, 1},
    };
    for (const HsvCase& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c.rgb);
    }
}

}  // namespace
