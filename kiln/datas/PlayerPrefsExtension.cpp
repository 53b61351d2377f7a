/*
 * Encodes booleans, dates, vectors and colours into the integer, float and text entries of the
 * preferences store and decodes them again. Dates are wrapped in JsonDateTime and written by the
 * generic SetValue, while their reader does its own parsing because it has a range to check as
 * well. Text that cannot be decoded goes through ReportDamaged, and the caller's default is
 * returned.
 */
#include "kiln/datas/PlayerPrefsExtension.h"

#include <cmath>
#include <cstdio>

#include "engine/math/ColorUtility.h"
#include "kiln/datas/JsonDateTime.h"

namespace KilnExtension {

void PlayerPrefsExtension::SetBool(const std::string& key, bool value) {
    engine::PlayerPrefs::SetInt(key, value ? 1 : 0);
}

bool PlayerPrefsExtension::GetBool(const std::string& key, bool defaultValue) {
    // The default is encoded the same way as a saved flag, so one comparison serves both. A stored
    // 2 reads as false even when the default is true.
    return engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PlayerPrefsExtension::SetDateTime(const std::string& key, const DateTime& value) {
    SetValue(key, JsonDateTime(value));
}

DateTime PlayerPrefsExtension::GetDateTime(const std::string& key, const DateTime& defaultValue) {
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    // Nothing saved is not damage, so the default comes back without an error line.
    if (text.empty()) return defaultValue;
    JsonDateTime stored;
    if (engine::Status read = engine::JsonUtility::FromJsonOverwrite(text, stored); !read) {
        ReportDamaged(key, read.error());
        return defaultValue;
    }
    DateTime result;
    // Well-formed JSON can still hold ticks that no date can represent, so this second check is
    // needed after the parse. Using ToDateTime here would give the minimum date instead of the
    // caller's default.
    if (!stored.TryToDateTime(result)) {
        ReportDamaged(key, "date value out of range");
        return defaultValue;
    }
    return result;
}

void PlayerPrefsExtension::SetVector3(const std::string& key, const engine::Vector3& vect) {
    engine::PlayerPrefs::SetFloat(key + "_x", vect.x);
    engine::PlayerPrefs::SetFloat(key + "_y", vect.y);
    engine::PlayerPrefs::SetFloat(key + "_z", vect.z);
}

engine::Vector3 PlayerPrefsExtension::GetVector3(const std::string& key,
                                                 const engine::Vector3& defaultVector) {
    // Three independent entries: if just "_y" is missing, x and z are the saved ones and y comes
    // from defaultVector.
    return engine::Vector3{engine::PlayerPrefs::GetFloat(key + "_x", defaultVector.x),
                           engine::PlayerPrefs::GetFloat(key + "_y", defaultVector.y),
                           engine::PlayerPrefs::GetFloat(key + "_z", defaultVector.z)};
}

void PlayerPrefsExtension::SetColor(const std::string& key, const engine::Color& value) {
    // The leading "#" is added here because TryParseHtmlString expects it in front of hexadecimal
    // digits when GetColor reads the text back.
    engine::PlayerPrefs::SetString(key, "#" + engine::ColorUtility::ToHtmlStringRGBA(value));
}

engine::Color PlayerPrefsExtension::GetColor(const std::string& key, const engine::Color& defaultValue) {
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    if (text.empty()) return defaultValue;
    engine::Color parsed;
    if (!engine::ColorUtility::TryParseHtmlString(text, parsed)) {
        ReportDamaged(key, "not a colour text");
        return defaultValue;
    }
    return parsed;
}

void PlayerPrefsExtension::ReportDamaged(const std::string& key, const std::string& reason) {
    engine::Debug::LogError("[PlayerPrefsExtension] damaged value at \"" + key + "\": " + reason +
                            "; using the default");
}

}  // namespace KilnExtension
