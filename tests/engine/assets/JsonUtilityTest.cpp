// JSON records through Reflect: exact round trips of every field kind, the overwrite rules
// (missing fields keep their values, a wrong type keeps its field), bad input, and the
// alternative written forms content files use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/assets/JsonUtility.h"
#include "tests/engine/assets/AssetTestTypes.h"

using namespace engine;
using assettest::Everything;
using assettest::Inner;
using assettest::Mood;

namespace {

// Checks that JsonUtility turns a record into text and back without loss, and that a read changes
// just the fields it should. Filled builds a record with telling values, a test writes it or
// overwrites parts of it, and ExpectSame compares the outcome with what was expected.
// FromJsonOverwrite changes an existing record and returns a Status, while FromJson makes a new
// record and treats a field that does not read as a warning. The tests share no state, since each
// builds its own records.
Everything Filled() {
    Everything e;
    e.b = true;
    e.i = -123456;
    // This is 2^53 + 1; a reader that went through a double would return 9007199254740992.
    e.big = 9007199254740993LL;  // not representable as a double
    // Above 127, so a detour through a signed 8-bit type would show up as -6.
    e.small = 250;
    // Neither 0.1 nor 1/3 is finite in binary, so writing too few digits would read back as a
    // neighbouring value.
    e.f = 0.1f;
    e.d = 1.0 / 3.0;
    // The quote and the tab must be escaped in JSON, and the last two bytes are one UTF-8
    // character that has to stay whole.
    e.text = "quote \" slash / tab\t unicode \xc3\xa9";
    // Angry is 2 although it is the second enumerator, so writing a position instead of the value
    // would be noticed.
    e.mood = Mood::Angry;
    e.v2 = {1.5f, -2.25f};
    // A very small value, one just under the largest float (about 3.4028e38) and a negative zero,
    // whose sign is easily lost.
    e.v3 = {1e-7f, 3.4e38f, -0.0f};
    e.v4 = {1, 2, 3, 4};
    e.q = Quaternion::Euler(10, 20, 30);
    e.c = {0.2f, 0.4f, 0.6f, 0.8f};
    e.ints = {3, 1, 2};
    e.inners = {{5, "five"}, {6, "six"}};
    // The empty row in the middle must come back as an empty row, not vanish and shift the third
    // one up.
    e.grid = {{1.1f}, {}, {2.2f, 3.3f}};
    // std::vector<bool> hands out proxies instead of bool references, so its elements cannot be
    // read in place like those of other vectors.
    e.flags = {true, false, true};
    e.inner = {9, "nine"};
    e.icon = "Sprites/Icon";
    e.mask.value = 17;
    return e;
}

// Uses EXPECT throughout, so one call reports every compared field that differs and not just the
// first.
void ExpectSame(const Everything& a, const Everything& b) {
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.small, b.small);
    EXPECT_EQ(a.f, b.f);  // exact: floats and doubles must read back bit for bit
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.mood, b.mood);
    EXPECT_EQ(a.v2, b.v2);
    EXPECT_EQ(a.v3.x, b.v3.x);
    EXPECT_EQ(a.v3.y, b.v3.y);
    // -0.0f == 0.0f is true, so a plain comparison would not notice a lost sign.
    EXPECT_EQ(std::signbit(a.v3.z), std::signbit(b.v3.z));
    EXPECT_EQ(a.v4, b.v4);
    EXPECT_EQ(a.q.x, b.q.x);
    EXPECT_EQ(a.q.y, b.q.y);
    EXPECT_EQ(a.q.z, b.q.z);
    EXPECT_EQ(a.q.w, b.q.w);
    EXPECT_EQ(a.c.r, b.c.r);
    EXPECT_EQ(a.c.a, b.c.a);
    EXPECT_EQ(a.ints, b.ints);
    EXPECT_EQ(a.inners, b.inners);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.inner, b.inner);
    EXPECT_EQ(a.icon, b.icon);
    EXPECT_EQ(a.mask, b.mask);
}

TEST(JsonUtilityTest, EveryFieldKindRoundTripsExactlyInCompactAndPrettyForms) {
    const Everything original = Filled();
    for (bool pretty : {false, true}) {
        const std::string json = JsonUtility::ToJson(original, pretty);
        // Starts from the defaults, so a field that was not written or not read differs from the
        // original.
        Everything back;
        const Status read = JsonUtility::FromJsonOverwrite(json, back);
        ASSERT_TRUE(read) << read.error() << "\n" << json;
        ExpectSame(original, back);
        const Result<Everything> made = JsonUtility::FromJson<Everything>(json);
        ASSERT_TRUE(made) << made.error();
        // FromJson succeeds even when a field does not read, so success alone would not prove a
        // full read.
        EXPECT_TRUE(made.warnings().empty());
        ExpectSame(original, *made);
    }
}

TEST(JsonUtilityTest, WritesFieldsByNameInDeclarationOrderWithShortFloats) {
    Inner inner{4, "four"};
    EXPECT_EQ(JsonUtility::ToJson(inner), R"({"a":4,"s":"four"})");
    Everything e;
    e.f = 0.1f;
    e.v2 = {0.3f, 2};
    e.mood = Mood::Angry;
    const std::string json = JsonUtility::ToJson(e);
    // rfind with position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(json.rfind(R"({"b":false,"i":0,"big":0,"small":0,"f":0.1,)", 0), 0u) << json;
    EXPECT_NE(json.find(R"("mood":2)"), std::string::npos) << "enums are written as integers";
    // A whole float keeps its ".0" (2 becomes 2.0), while integers and enums are written without
    // one.
    EXPECT_NE(json.find(R"("v2":{"x":0.3,"y":2.0})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("icon":null)"), std::string::npos) << "an empty asset path is null";
}

TEST(JsonUtilityTest, MissingFieldsKeepTheirValuesAndUnknownKeysAreIgnored) {
    Everything e = Filled();
    const Status read = JsonUtility::FromJsonOverwrite(R"({"i": 7, "inner": {"s": "new"}, "gone": [1]})", e);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(e.i, 7);
    EXPECT_EQ(e.inner.a, 9) << "a nested record is overwritten field by field";
    EXPECT_EQ(e.inner.s, "new");
    // The expected record is built afresh from Filled, so this also shows that no field besides i
    // and inner.s moved.
    ExpectSame(e, [] {
        Everything x = Filled();
        x.i = 7;
        x.inner.s = "new";
        return x;
    }());
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite("{}", e));
    EXPECT_EQ(e.text, Filled().text);
}

// A wrong type is an error at its place; that field keeps its value and the others still read.
TEST(JsonUtilityTest, WrongTypesReportThePlaceAndKeepTheField) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Places are slash-separated with indexes from 0, so /inners/1/a is field a of the second
    // element. One bad part keeps the whole field: [1, "x", 3] leaves ints at {3, 1, 2}, and a
    // vector with an unknown component does not keep the x read before it.
    const Case cases[] = {
        {R"({"i": "5"})", "/i: expected an integer, got a string"},
        {R"({"i": 1.5})", "/i: expected an integer, got 1.5"},
        {R"({"small": 300})", "/small: integer 300 out of range [0, 255]"},
        {R"({"b": 1})", "/b: expected a boolean, got a number"},
        {R"({"f": 1e300})", "/f: number out of the range of a float"},
        {R"({"text": null})", "/text: expected a string, got null"},
        {R"({"mood": "Angry"})", "/mood: expected an integer, got a string"},
        {R"({"v3": [1, 2]})", "/v3: expected a 3-vector, got an array of 2"},
        {R"({"v3": {"x": 1, "q": 2}})", "/v3/q: unknown component \"q\" of a 3-vector"},
        {R"({"c": "#GGHHII"})", "/c: not a colour"},
        {R"({"ints": [1, "x", 3]})", "/ints/1: expected an integer, got a string"},
        {R"({"inners": [{"a": 1}, {"a": false}]})", "/inners/1/a: expected an integer, got a boolean"},
        {R"({"inner": 5})", "/inner: expected an object, got a number"},
        {R"({"grid": [[1], 2]})", "/grid/1: expected an array, got a number"},
        {R"({"icon": 3})", "/icon: expected an asset path, got a number"},
        {R"({"icon": "../../etc/passwd"})", "/icon: refused asset path"},
        {R"({"mask": ["Default", "Lava"]})", "/mask: unknown layer \"Lava\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Everything e = Filled();
        // Inserts a good field right after the opening brace: {"i": "5"} becomes {"text": "read",
        // "i": "5"}. That field must still be read although the other one fails.
        std::string text = std::string(c.json).insert(1, R"("text": "read", )");
        // A case about text itself is used as written, otherwise the key would appear twice.
        if (std::string(c.json).find("\"text\"") != std::string::npos) text = c.json;
        const Status read = JsonUtility::FromJsonOverwrite(text, e);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.error().rfind(c.error, 0), 0u) << read.error();
        const Result<Everything> made = JsonUtility::FromJson<Everything>(text);
        ASSERT_TRUE(made) << "a field that does not read is a warning of a record made from the text";
        ASSERT_EQ(made.warnings().size(), 1u);
        // Both entry points must word the problem the same way; only its standing differs, an
        // error in one and a warning in the other.
        EXPECT_EQ(made.warnings()[0], read.error());
        Everything expected = Filled();
        if (text != c.json) expected.text = "read";
        ExpectSame(expected, e);
    }
}

TEST(JsonUtilityTest, GarbageAndNonObjectTextChangeNothing) {
    // The first four do not parse; the last four are valid JSON but not objects.
    const char* inputs[] = {"", "not json", "{\"i\": 1", "{\"i\": 1,}", "[1, 2]", "42", "\"text\"", "null"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        Everything e = Filled();
        const Status read = JsonUtility::FromJsonOverwrite(input, e);
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.error().empty());
        // In {"i": 1 the field is readable before the text breaks off, yet i must not change, so
        // nothing may be applied until the whole text has parsed.
        ExpectSame(Filled(), e);
        EXPECT_FALSE(JsonUtility::FromJson<Everything>(input));
    }
    Everything e;
    const Status read = JsonUtility::FromJsonOverwrite("{\"i\": 1,\n \"b\": tru}", e, "Settings");
    EXPECT_EQ(read.error().rfind("Settings: not valid JSON", 0), 0u)
        << "the line names the source: " << read.error();
    EXPECT_NE(read.error().find("line 2"), std::string::npos) << "a parse error says where: " << read.error();
}

TEST(JsonUtilityTest, ContentFormsOfVectorsRotationsColoursAndCustomFields) {
    Everything e;
    // Three numbers for q are Euler angles in degrees, not components. The last colour pair is
    // alpha: hex 80 is 128, so 128 / 255, about 0.502. A whole number written as 3.0 is accepted
    // for an integer field, whereas 1.5 is refused.
    Status read = JsonUtility::FromJsonOverwrite(
        R"({"v3": [1, 2, 3], "v2": {"y": 5}, "q": [0, 90, 0], "c": "#FF000080", "mask": ["Default", "Water"],
            "mood": 2, "f": 3, "small": 3.0})",
        e);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(e.v3, Vector3(1, 2, 3));
    EXPECT_EQ(e.v2, Vector2(0, 5)) << "components not given keep their values";
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    EXPECT_FLOAT_EQ(e.q.y, yaw.y);
    EXPECT_FLOAT_EQ(e.q.w, yaw.w);
    EXPECT_FLOAT_EQ(e.c.r, 1);
    EXPECT_FLOAT_EQ(e.c.g, 0);
    EXPECT_NEAR(e.c.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(e.mask.value, 17);
    EXPECT_EQ(e.mood, Mood::Angry);
    EXPECT_EQ(e.f, 3.0f);
    EXPECT_EQ(e.small, 3);

    // Reads over the same record on purpose: alpha is still about 0.502 and the mask 17, so the
    // 1.0 and 4 below show that both are replaced, not kept or merged.
    read = JsonUtility::FromJsonOverwrite(R"({"q": {"euler": [30, 0, 0]}, "c": [1, 0.5, 0], "mask": 4})", e);
    ASSERT_TRUE(read) << read.error();
    EXPECT_FLOAT_EQ(e.q.x, Quaternion::Euler(30, 0, 0).x);
    EXPECT_EQ(e.c.a, 1.0f) << "an RGB list is opaque";
    EXPECT_EQ(e.mask.value, 4);
}

TEST(JsonUtilityTest, NonFiniteNumbersAndBadTextDoNotBreakWriting) {
    Everything e;
    // JSON has no number for infinity or NaN, so the writer needs some other form that the reader
    // also takes back.
    e.f = std::numeric_limits<float>::infinity();
    e.d = std::numeric_limits<double>::quiet_NaN();
    e.text = "bad \xff\xfe utf-8";
    const std::string json = JsonUtility::ToJson(e);
    Everything back;
    const Status read = JsonUtility::FromJsonOverwrite(json, back);
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(std::isinf(back.f));
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(back.d));
    // Bytes ff and fe never occur in UTF-8. Only the part before them is fixed; what stands in for
    // them is left open.
    EXPECT_EQ(back.text.rfind("bad ", 0), 0u);
}

}  // namespace
