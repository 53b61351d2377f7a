// The JSON entry point: the nesting and size limits at their exact thresholds, brackets inside
// strings, and one error line naming the source.
#include "engine/json/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Even levels open an array and odd levels an object, so both kinds of bracket count towards the
// depth. The second loop counts down so that the closers come in reverse order: Nested(3) gives
// [{"k":[1]}]. No spaces are written, which lets a compact dump have the same length as the input.
std::string Nested(std::size_t levels, const std::string& inner = "1") {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += i % 2 ? "{\"k\":" : "[";
    text += inner;
    for (std::size_t i = levels; i-- > 0;) text += i % 2 ? "}" : "]";
    return text;
}

TEST(JsonParseTest, NestingIsReadUpToTheLimitAndRefusedOneLevelPast) {
    const JsonLimits defaults;
    ASSERT_EQ(defaults.maxDepth, 256u);
    Result<nlohmann::json> atLimit = ParseJson(Nested(256), "Settings/Deep.json");
    ASSERT_TRUE(atLimit) << atLimit.error();
    EXPECT_EQ(atLimit->dump().size(), Nested(256).size()) << "a value within the limit dumps as it came";

    // 257 is the first depth past the limit; 100000 stands for input far beyond it, which must be
    // refused with the same message and not by running out of stack.
    for (std::size_t levels : {257u, 100000u}) {
        SCOPED_TRACE(levels);
        Result<nlohmann::json> past = ParseJson(Nested(levels), "Settings/Deep.json");
        ASSERT_FALSE(past);
        EXPECT_EQ(past.error(), "Settings/Deep.json: not read: nested deeper than 256 levels");
        EXPECT_FALSE(ParseOrderedJson(Nested(levels), "x"));
    }

    // A tighter limit given by a caller is the one applied.
    EXPECT_TRUE(ParseJson(Nested(3), "x", {3, 1024}));
    // The braces set maxDepth first, then the size limit: three levels pass at a depth of 3 and
    // the fourth is refused, though the text is far below 1024 bytes.
    EXPECT_FALSE(ParseJson(Nested(4), "x", {3, 1024}));
}

TEST(JsonParseTest, BracketsInsideStringsDoNotNest) {
    // The escaped quote sits between the two runs, so a scan that took it for the end of the
    // string would count the 1000 braces after it as nesting. Decoded, the value is 1000 + 1 +
    // 1000 = 2001 characters.
    const std::string brackets = "\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"";
    Result<nlohmann::json> value = ParseJson("{\"s\": " + brackets + "}", "x");
    ASSERT_TRUE(value) << value.error();
    EXPECT_EQ((*value)["s"].get<std::string>().size(), 2001u);
    // An escaped backslash ends before the quote: the string closes and the brackets after it count.
    EXPECT_FALSE(ParseJson("[\"\\\\\", " + Nested(256) + "]", "x"));
    // The outer array takes one level itself: 1 + 255 is exactly 256 and passes, while 1 + 256
    // above is one too many.
    EXPECT_TRUE(ParseJson("[\"\\\\\", " + Nested(255) + "]", "x"));
}

TEST(JsonParseTest, SizeIsReadUpToTheLimit) {
    const std::string text = "\"" + std::string(98, 'a') + "\"";  // 100 bytes
    EXPECT_TRUE(ParseJson(text, "x", {256, 100}));
    // The limit is inclusive: 100 bytes pass at 100 and fail at 99.
    Result<nlohmann::json> over = ParseJson(text, "answer", {256, 99});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "answer: not read: 100 bytes, more than the limit of 99");
}

TEST(JsonParseTest, BadTextIsOneLineWithThePlaceAndNoThrow) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Lines and columns count from 1 and point at the character that broke the parse. In the
    // second case column 10 is the brace that cuts the literal short; in "[1, 2" column 6 is one
    // past the five characters, where the text ends.
    const Case cases[] = {
        {"", "Prefs: not valid JSON: parse error at line 1, column 1: "},
        {"{\"a\": 1,\n \"b\": tru}", "Prefs: not valid JSON: parse error at line 2, column 10: "},
        {"[1, 2", "Prefs: not valid JSON: parse error at line 1, column 6: "},
        {"]]]]", "Prefs: not valid JSON: parse error at line 1, column 1: "},
        {"{} {}", "Prefs: not valid JSON: parse error at line 1, column 4: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<nlohmann::json> value = ParseJson(c.text, "Prefs");
        ASSERT_FALSE(value);
        // rfind with position 0 can match only at the start, so this is a prefix check. The rest
        // of the message is the parser's own wording and is left open.
        EXPECT_EQ(value.error().rfind(c.error, 0), 0u) << value.error();
        EXPECT_EQ(value.error().find('\n'), std::string::npos) << "one line";
    }
    EXPECT_EQ(ParseJson("nope", "").error().rfind("not valid JSON", 0), 0u) << "no source: the bare reason";
}

}  // namespace
