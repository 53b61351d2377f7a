// The encodings of booleans, dates, vectors, colours and records in the preferences store, and
// what damaged or foreign values read as.
#include "kiln/datas/PlayerPrefsExtension.h"

#include <gtest/gtest.h>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "kiln/datas/JsonDateTime.h"
#include "tests/kiln/datas/PrefsFixture.h"

namespace KilnExtension {
namespace {

using engine::PlayerPrefs;

// Reflect gives the JSON names of the fields. The default interval of 30 differs from the -1 used
// as the caller's default below, so a result shows which of the two was returned.
struct AdSettingsRecord {
    int interval = 30;
    std::string unit = "none";
    void Reflect(engine::Reflector& r) {
        r.Field("interval", interval);
        r.Field("unit", unit);
    }
};

class PlayerPrefsExtensionTest : public PrefsFixture {};

TEST_F(PlayerPrefsExtensionTest, BooleanIsTrueOnlyForStoredOne) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // prepares the "flag" key in an emptied store.
        void (*store)();
        bool expectedWithDefaultFalse, expectedWithDefaultTrue;
    };
    // The default matters only when the key is missing or holds a value that is not an integer.
    // Any stored integer decides by itself, so 2 and -1 read as false even when the default is
    // true.
    const Case cases[] = {
        {"missing", [] {}, false, true},
        {"1", [] { PlayerPrefs::SetInt("flag", 1); }, true, true},
        {"0", [] { PlayerPrefs::SetInt("flag", 0); }, false, false},
        {"2", [] { PlayerPrefs::SetInt("flag", 2); }, false, false},
        {"-1", [] { PlayerPrefs::SetInt("flag", -1); }, false, false},
        {"a string", [] { PlayerPrefs::SetString("flag", "1"); }, false, true},
    };
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        c.store();
        EXPECT_EQ(PlayerPrefsExtension::GetBool("flag", false), c.expectedWithDefaultFalse) << c.what;
        EXPECT_EQ(PlayerPrefsExtension::GetBool("flag", true), c.expectedWithDefaultTrue) << c.what;
    }
    PlayerPrefs::DeleteAll();
    PlayerPrefsExtension::GetBool("flag", true);
    EXPECT_FALSE(PlayerPrefs::HasKey("flag")) << "a read never writes";

    PlayerPrefsExtension::SetBool("flag", true);
    // The fallback 7 is neither 0 nor 1, so a write that never happened would show.
    EXPECT_EQ(PlayerPrefs::GetInt("flag", 7), 1);
    PlayerPrefsExtension::SetBool("flag", false);
    EXPECT_EQ(PlayerPrefs::GetInt("flag", 7), 0);
}

TEST_F(PlayerPrefsExtensionTest, LocalDateRoundTripsThroughTheStore) {
    DateTime::SetTestLocalOffset(3 * 3600);
    // The 123 milliseconds would expose an encoding that keeps only whole seconds.
    const DateTime now(2024, 8, 15, 21, 45, 30, DateTimeKind::Local, 123);
    PlayerPrefsExtension::SetDateTime("when", now);
    Relaunch();
    // MaxValue as the default cannot be confused with the saved date, so a failed read shows at
    // once.
    const DateTime read = PlayerPrefsExtension::GetDateTime("when", DateTime::MaxValue());
    EXPECT_EQ(read.Ticks(), now.Ticks());
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);

    // The text is the JSON of JsonDateTime: the packed universal instant with the local kind.
    JsonDateTime expected(now);
    EXPECT_EQ(PlayerPrefs::GetString("when", ""), engine::JsonUtility::ToJson(expected));
    // The value is a signed 64-bit number whose top bit is its sign, so a packed local time is
    // negative.
    EXPECT_LT(expected.value, 0) << "bit 63 marks a local time";
}

TEST_F(PlayerPrefsExtensionTest, DateSavedInAnotherZoneReadsAsTheSameMoment) {
    DateTime::SetTestLocalOffset(7 * 3600);
    const DateTime saved(2024, 1, 1, 6, 30, 0, DateTimeKind::Local);
    PlayerPrefsExtension::SetDateTime("when", saved);
    Relaunch();
    DateTime::SetTestLocalOffset(-5 * 3600);
    const DateTime read = PlayerPrefsExtension::GetDateTime("when", DateTime::MinValue());
    // 06:30 at +7 hours is 23:30 universal time on the day before, and at -5 hours that moment is
    // 18:30. The local text changes with the zone while the universal time stays the same.
    EXPECT_EQ(read.ToString(), "2023-12-31 18:30:00");
    EXPECT_EQ(read.ToUniversalTime().ToString(), "2023-12-31 23:30:00");
}

TEST_F(PlayerPrefsExtensionTest, DamagedDateTextsGiveTheDefault) {
    const DateTime fallback(2020, 2, 2);
    // An empty text counts as no value and is silent. Each other text here logs one error along
    // with giving the default.
    const struct {
        const char* text;
        int errors;
    } cases[] = {
        {"", 0},
        {"not json", 1},
        {"[1, 2]", 1},
        {"{\"value\": \"soon\"}", 1},
        {"{\"value\": 9223372036854775807}", 1},  // ticks beyond the last representable date
    };
    for (const auto& c : cases) {
        PlayerPrefs::SetString("when", c.text);
        // The capture is made anew for each case, so its counts start from zero.
        engine::LogCapture log;
        EXPECT_EQ(PlayerPrefsExtension::GetDateTime("when", fallback), fallback) << c.text;
        EXPECT_EQ(log.Count("\"when\"", engine::LogType::Error), c.errors) << c.text;
        // Together with the check above, this proves that the error naming the key is the only
        // line logged.
        EXPECT_EQ(static_cast<int>(log.Lines().size()), c.errors) << c.text;
    }
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefsExtension::GetDateTime("when", fallback), fallback);
}

TEST_F(PlayerPrefsExtensionTest, VectorComponentsFallBackOneByOne) {
    const engine::Vector3 fallback{1, 2, 3};
    // Each component has its own key, the name plus a suffix such as "_y". Only y is stored, so x
    // and z come from the fallback and the result is (1, -7.5, 3).
    PlayerPrefs::SetFloat("spot_y", -7.5f);
    const engine::Vector3 partial = PlayerPrefsExtension::GetVector3("spot", fallback);
    EXPECT_EQ(partial.x, 1);
    EXPECT_EQ(partial.y, -7.5f);
    EXPECT_EQ(partial.z, 3);

    PlayerPrefsExtension::SetVector3("spot", engine::Vector3{0.1f, 0.2f, 0.3f});
    const engine::Vector3 full = PlayerPrefsExtension::GetVector3("spot", fallback);
    // The comparison is exact on purpose: the floats must come back without any rounding, even
    // those with no exact binary form.
    EXPECT_EQ(full.x, 0.1f);
    EXPECT_EQ(full.y, 0.2f);
    EXPECT_EQ(full.z, 0.3f);
}

TEST_F(PlayerPrefsExtensionTest, ColourIsAnHtmlTextWithAlpha) {
    PlayerPrefsExtension::SetColor("tint", engine::Color(1, 0.5f, 0, 0.25f));
    // Each channel is scaled to 0-255 and rounded: 0.5 gives 127.5, stored as 128 (80 in hex), and
    // 0.25 gives 63.75, stored as 64 (40 in hex).
    EXPECT_EQ(PlayerPrefs::GetString("tint", ""), "#FF800040");
    const engine::Color read = PlayerPrefsExtension::GetColor("tint", engine::Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(read.r, 1);
    // Eight bits per channel lose precision: 128 / 255 is about 0.502, so the check allows one
    // step of 1/255.
    EXPECT_NEAR(read.g, 0.5f, 1.0f / 255);
    EXPECT_FLOAT_EQ(read.b, 0);
    EXPECT_NEAR(read.a, 0.25f, 1.0f / 255);

    const engine::Color fallback(0.1f, 0.2f, 0.3f, 0.4f);
    // G is not a hex digit, so the text cannot be read. The fallback's own red and alpha come
    // back, and one error names the key.
    PlayerPrefs::SetString("tint", "#GG0000");
    engine::LogCapture log;
    const engine::Color bad = PlayerPrefsExtension::GetColor("tint", fallback);
    EXPECT_EQ(bad.r, fallback.r);
    EXPECT_EQ(bad.a, fallback.a);
    EXPECT_EQ(log.Count("\"tint\"", engine::LogType::Error), 1);
}

TEST_F(PlayerPrefsExtensionTest, RecordsAreJsonTextAndGarbageGivesTheDefault) {
    AdSettingsRecord saved;
    saved.interval = 45;
    // The quotes inside the text check that it is escaped when written and restored when read.
    saved.unit = "inter \"A\"";
    PlayerPrefsExtension::SetValue("Settings", saved);
    Relaunch();
    AdSettingsRecord fallback;
    fallback.interval = -1;
    const AdSettingsRecord read = PlayerPrefsExtension::GetValue("Settings", fallback);
    EXPECT_EQ(read.interval, 45);
    EXPECT_EQ(read.unit, "inter \"A\"");

    // Fields missing from the text keep a new record's values, not the caller's default.
    PlayerPrefs::SetString("Settings", "{\"interval\": 5}");
    const AdSettingsRecord partial = PlayerPrefsExtension::GetValue("Settings", fallback);
    EXPECT_EQ(partial.interval, 5);
    EXPECT_EQ(partial.unit, "none");

    // The text breaks off before the value. The caller's record is returned, as its -1 shows,
    // where a new record would give 30.
    PlayerPrefs::SetString("Settings", "{\"interval\": ");
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefsExtension::GetValue("Settings", fallback).interval, -1);
    EXPECT_EQ(log.Count("\"Settings\"", engine::LogType::Error), 1);
}

}  // namespace
}  // namespace KilnExtension
