// Texts from the network and the saved settings: remote-config answers and values, the ad
// settings (served and saved), and the spreadsheet service's answers.
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "api/ads/AdPlayerPrefsKeys.h"
#include "api/ads/AdSavedSettings.h"
#include "api/ads/AdsRemoteSetting.h"
#include "engine/core/Debug.h"
#include "engine/services/ConfigValue.h"
#include "engine/services/RemoteConfigClient.h"
#include "engine/storage/PlayerPrefs.h"
#include "fuzz/FuzzCheck.h"
#include "kiln/sheetreader/SheetData.h"

namespace fuzz {
namespace {

// Error lines are expected by the thousand; keeping them off the console keeps the run fast.
engine::LogCapture& Quiet() {
    static engine::LogCapture capture;
    capture.Clear();
    return capture;
}

void CheckValue(const std::string& text) {
    const engine::ConfigValue value(text, engine::ValueSource::RemoteValue);
    (void)value.BooleanValue();
    if (const std::optional<std::int64_t> n = value.LongValue()) {
        const engine::ConfigValue again(std::to_string(*n), engine::ValueSource::RemoteValue);
        FUZZ_CHECK(again.LongValue() == n);
        FUZZ_CHECK(value.DoubleValue().has_value());
    }
    if (const std::optional<double> d = value.DoubleValue()) FUZZ_CHECK(std::isfinite(*d));
}

}  // namespace

int FuzzRemoteConfig(const std::uint8_t* data, std::size_t size) {
    Quiet();
    const std::string body(reinterpret_cast<const char*>(data), size);
    CheckValue(body);
    const engine::Result<std::map<std::string, std::string>> values =
        engine::RemoteConfigClient::ParseDocument(body);
    if (!values) {
        FUZZ_CHECK(!values.error().empty());
        return 0;
    }
    for (const auto& [key, text] : *values) CheckValue(text);
    return 0;
}

int FuzzAdSettings(const std::uint8_t* data, std::size_t size) {
    Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto settings = API::Ads::AdsRemoteSetting::Parse(text, "fuzz input")) {
        // What is written reads back to itself.
        const std::string written = settings->ToJson();
        const auto again = API::Ads::AdsRemoteSetting::Parse(written, "fuzz output");
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(again.ok() && again->ToJson() == written);
    }
    // The same text as the saved "Settings" key, read at every launch (the store is in memory).
    engine::PlayerPrefs::SetString(API::Ads::AdPlayerPrefsKeys::SETTINGS, text);
    (void)API::Ads::AdSavedSettings::SavedSettings();
    engine::PlayerPrefs::DeleteAll();
    return 0;
}

int FuzzSheetData(const std::uint8_t* data, std::size_t size) {
    Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::Result<KilnExtension::SheetData> parsed = KilnExtension::SheetData::FromJson(text);
    if (!parsed) {
        FUZZ_CHECK(!parsed.error().empty());
        return 0;
    }
    const KilnExtension::SheetData& sheet = *parsed;
    // Looking up the first cell of every row (and a key no row has) is safe.
    for (const auto& row : sheet.values) {
        if (row.empty()) continue;
        (void)sheet.GetValue(row.front());
        (void)sheet.GetValues(row.front());
    }
    FUZZ_CHECK(sheet.GetValues("\x01 no such key").empty() || !sheet.values.empty());
    return 0;
}

}  // namespace fuzz
