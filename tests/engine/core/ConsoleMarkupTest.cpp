/*
 * Checks how colour tags in log text are turned into terminal escapes, removed or left alone, and
 * how that choice is made. ChooseRendering picks a rendering from the colour mode and three facts
 * about the output, and RenderMarkup applies one to a line. The two are tested apart, so no real
 * terminal is needed.
 */
#include "engine/core/ConsoleMarkup.h"

#include <gtest/gtest.h>

using namespace engine;

// Colours nest: after the inner </color> the outer colour is sent again, and only the last one
// resets to the default with code 39. #f00 doubles each digit to 255,0,0, and the alpha of
// #00FF0080 is dropped. An unreadable colour stays as text, yet its </color> is still consumed.
TEST(ConsoleMarkupTest, ColourMarkupBecomesTerminalColourOrIsStripped) {
    struct Case {
        const char* in;
        const char* ansi;
        const char* stripped;
    } cases[] = {
        {"<color=#FFFF00>[RemoteConfigs] </color>fetched",
         "\x1b[38;2;255;255;0m[RemoteConfigs] \x1b[39mfetched", "[RemoteConfigs] fetched"},
        {"<color=#f00>a<color=yellow>b</color>c</color>",
         "\x1b[38;2;255;0;0ma\x1b[38;2;255;255;0mb\x1b[38;2;255;0;0mc\x1b[39m", "abc"},
        {"<b>bold</b> <color=#00FF0080>x</color>", "bold \x1b[38;2;0;255;0mx\x1b[39m", "bold x"},
        // An unclosed colour is closed at the end of the line, so it never bleeds into the next.
        {"<color=#0000FF>left open", "\x1b[38;2;0;0;255mleft open\x1b[39m", "left open"},
        // Not markup: kept as written.
        {"a < b and <color=#GG0000>x</color> <unknown>", "a < b and <color=#GG0000>x\x1b[39m <unknown>",
         "a < b and <color=#GG0000>x <unknown>"},
        {"trailing <", "trailing <", "trailing <"},
        // A '<' of the text just before a tag does not swallow the tag.
        {"<color=yellow>Fetch Complete <===</color>", "\x1b[38;2;255;255;0mFetch Complete <===\x1b[39m",
         "Fetch Complete <==="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderMarkup(c.in, MarkupRendering::Ansi), c.ansi) << c.in;
        EXPECT_EQ(RenderMarkup(c.in, MarkupRendering::Strip), c.stripped) << c.in;
        EXPECT_EQ(RenderMarkup(c.in, MarkupRendering::Keep), c.in);
    }
}

// In Auto, output that is no terminal keeps its tags even with noColor set; a terminal with
// noColor or dumb strips them. Always and Never ignore all three flags.
TEST(ConsoleMarkupTest, ModeAndStreamChooseTheRendering) {
    using R = MarkupRendering;
    struct Case {
        ColorMode mode;
        bool terminal, noColor, dumb;
        R expected;
    } cases[] = {
        {ColorMode::Auto, true, false, false, R::Ansi},   {ColorMode::Auto, false, false, false, R::Keep},
        {ColorMode::Auto, true, true, false, R::Strip},   {ColorMode::Auto, true, false, true, R::Strip},
        {ColorMode::Auto, false, true, false, R::Keep},   {ColorMode::Always, false, true, false, R::Ansi},
        {ColorMode::Never, true, false, false, R::Strip}, {ColorMode::Never, false, false, false, R::Strip},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseRendering(c.mode, c.terminal, c.noColor, c.dumb), c.expected)
            << static_cast<int>(c.mode) << c.terminal << c.noColor << c.dumb;
    ColorMode m{};
    EXPECT_TRUE(ParseColorMode("never", m));
    EXPECT_EQ(m, ColorMode::Never);
    EXPECT_TRUE(ParseColorMode("always", m));
    EXPECT_EQ(m, ColorMode::Always);
    EXPECT_FALSE(ParseColorMode("sometimes", m));
}
