// Typed reads and writes over the preferences store: booleans as 1/0 integers, dates as the JSON
// text of JsonDateTime, 3-vectors as three floats, colours as "#RRGGBBAA", records as JSON text.
// A read never writes; a missing key gives the caller's default; a damaged text gives the
// default with one error line naming the key.
#pragma once

#include <string>

#include "engine/assets/JsonUtility.h"
#include "engine/core/Debug.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/storage/PlayerPrefs.h"
#include "kiln/datas/DateTime.h"

namespace KilnExtension {

class PlayerPrefsExtension {
public:
    static void SetBool(const std::string& key, bool value);
    // True only when the stored integer is exactly 1.
    static bool GetBool(const std::string& key, bool defaultValue);

    static void SetDateTime(const std::string& key, const DateTime& value);
    static DateTime GetDateTime(const std::string& key, const DateTime& defaultValue);

    // Entries key + "_x", "_y", "_z"; each component falls back to the default's on its own.
    static void SetVector3(const std::string& key, const engine::Vector3& vect);
    static engine::Vector3 GetVector3(const std::string& key, const engine::Vector3& defaultVector);

    static void SetColor(const std::string& key, const engine::Color& value);
    static engine::Color GetColor(const std::string& key, const engine::Color& defaultValue);

    // T is a plain record with a Reflect member (its fields by name), default-constructible.
    template <class T>
    static void SetValue(const std::string& key, const T& value) {
        engine::PlayerPrefs::SetString(key, engine::JsonUtility::ToJson(value));
    }
    template <class T>
    static T GetValue(const std::string& key, const T& defaultValue) {
        const std::string text = engine::PlayerPrefs::GetString(key, "");
        if (text.empty()) return defaultValue;
        T result{};
        if (engine::Status read = engine::JsonUtility::FromJsonOverwrite(text, result); !read) {
            ReportDamaged(key, read.error());
            return defaultValue;
        }
        return result;
    }

private:
    static void ReportDamaged(const std::string& key, const std::string& reason);
};

}  // namespace KilnExtension
