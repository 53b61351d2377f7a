/*
 * Reads and writes a switch and a volume per mixer group in the preferences store and raises an
 * event after each write. GetVolumn asks the switch first and looks at the saved volume only when
 * the group is on. Fallback volumes sit in the shared defaultVolums list, which InitDefault fills
 * on first need.
 */
#include "kiln/audio/KilnAudioSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "kiln/datas/PlayerPrefsExtension.h"

namespace KilnExtension::Audio {
namespace {

// Valid group indices are 0 to 2; a further group needs this raised, or InRange rejects it.
constexpr int GroupCount = 3;

bool InRange(AudioMixerGroupType type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < GroupCount;
}

}  // namespace

bool KilnAudioSettings::IsOn(AudioMixerGroupType type) {
    return PlayerPrefsExtension::GetBool(IsOnKey(type), true);
}

void KilnAudioSettings::SetOn(AudioMixerGroupType type, bool value) {
    PlayerPrefsExtension::SetBool(IsOnKey(type), value);
    OnChangeAudioState.Invoke(type);
}

void KilnAudioSettings::Toggle(AudioMixerGroupType type) {
    // Goes through SetOn, so a toggle is saved and raises OnChangeAudioState as well.
    SetOn(type, !IsOn(type));
}

float KilnAudioSettings::GetVolumn(AudioMixerGroupType type) {
    InitDefault();
    if (!IsOn(type)) return 0;
    const std::string key = VolumnKey(type);
    const float value = engine::PlayerPrefs::GetFloat(key, GetDefault(type));
    // Tested before the clamp because comparisons with NaN are false, so std::clamp would not
    // bring it into range.
    if (!std::isfinite(value)) {
        engine::Debug::LogError("[Kiln Extension] KilnAudioSettings: the saved volume \"" + key +
                                "\" is not a number; using the default");
        return GetDefault(type);
    }
    // A stored 1.7 is returned as 1 and a stored -0.2 as 0; the stored number itself stays as it
    // was.
    return std::clamp(value, 0.0f, 1.0f);
}

void KilnAudioSettings::SetVolumn(AudioMixerGroupType type, float value) {
    if (!std::isfinite(value)) {
        engine::Debug::LogError(
            "[Kiln Extension] KilnAudioSettings: refused a volume that is not a number for \"" +
            VolumnKey(type) + "\"");
        return;
    }
    engine::PlayerPrefs::SetFloat(VolumnKey(type), std::clamp(value, 0.0f, 1.0f));
    OnChangeAudioVolumn.Invoke(type);
}

void KilnAudioSettings::SetDefault(AudioMixerGroupType type, float value) {
    InitDefault();
    if (!InRange(type)) {
        engine::Debug::LogError("[Kiln Extension] KilnAudioSettings: no default volume for group type " +
                                AudioMixerGroupTypeName(type));
        return;
    }
    const std::size_t index = static_cast<std::size_t>(type);
    // The list is public and may be shorter than three: with one entry and index 2 it grows to
    // three, the new slots starting at 1.
    if (defaultVolums.size() <= index) defaultVolums.resize(index + 1, 1.0f);
    defaultVolums[index] = value;
}

float KilnAudioSettings::GetDefault(AudioMixerGroupType type) {
    InitDefault();
    const std::size_t index = static_cast<std::size_t>(type);
    if (!InRange(type) || index >= defaultVolums.size()) return 1.0f;
    return defaultVolums[index];
}

void KilnAudioSettings::InitDefault() {
    // Only an empty list is filled, so defaults set earlier survive later calls.
    if (!defaultVolums.empty()) return;
    for (int i = 0; i < GroupCount; ++i) defaultVolums.push_back(1.0f);
}

}  // namespace KilnExtension::Audio
