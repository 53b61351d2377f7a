/*
 * Passes each static call on to the store that CurrentStore() returns, so no state is kept here
 * and a call acts on whichever store is current at that moment. Getters look the key up with Find
 * and read the variant by kind, while setters wrap the argument in a Value of the matching kind.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/storage/PrefsStore.h"

namespace engine {

using prefs::CurrentStore;
using prefs::Value;

bool PlayerPrefs::Open(const std::string& saveDir) {
    return CurrentStore().Open(saveDir);
}
void PlayerPrefs::Close() {
    CurrentStore().Close();
}
bool PlayerPrefs::isOpen() {
    return CurrentStore().isOpen();
}
const std::string& PlayerPrefs::saveDir() {
    return CurrentStore().dir();
}

Status PlayerPrefs::saveStatus() {
    return CurrentStore().SaveStatus();
}

std::uint64_t PlayerPrefs::foldCount() {
    return CurrentStore().FoldsStarted();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Value* v = CurrentStore().Find(key);
    // No conversion between kinds: after SetInt("k", 3), GetFloat("k") finds an int, get_if<float>
    // gives null and the caller gets the default, not 3.0.
    const int* i = v != nullptr ? std::get_if<int>(v) : nullptr;
    return i != nullptr ? *i : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    CurrentStore().Set(key, Value(value));
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const Value* v = CurrentStore().Find(key);
    const float* f = v != nullptr ? std::get_if<float>(v) : nullptr;
    return f != nullptr ? *f : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    CurrentStore().Set(key, Value(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Value* v = CurrentStore().Find(key);
    const std::string* s = v != nullptr ? std::get_if<std::string>(v) : nullptr;
    return s != nullptr ? *s : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    // The alternative is named because std::string's constructor from a string_view is explicit,
    // so Value(value) would not compile.
    CurrentStore().Set(key, Value(std::in_place_type<std::string>, value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    // True for a value of any kind, so GetInt may still give its default for this key.
    return CurrentStore().Find(key) != nullptr;
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    CurrentStore().Delete(key);
}
void PlayerPrefs::DeleteAll() {
    CurrentStore().DeleteAll();
}
void PlayerPrefs::Save() {
    CurrentStore().Save();
}

void PlayerPrefs::OnApplicationPause(bool paused) {
    if (paused) CurrentStore().SaveAndSync();
}

void PlayerPrefs::OnQuit() {
    CurrentStore().SaveAndFold();
}

}  // namespace engine
