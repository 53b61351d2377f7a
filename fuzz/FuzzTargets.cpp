/*
 * Keeps one table of fuzz entry functions by target name, which can be walked as a whole or
 * searched for a single target.
 */
#include <cstring>

#include "fuzz/FuzzCheck.h"

namespace fuzz {

// A new target needs both a declaration here and a row in kTargets; without the row, neither
// function below can reach it.
int FuzzPrefsSnapshot(const std::uint8_t* data, std::size_t size);
int FuzzPrefsJournal(const std::uint8_t* data, std::size_t size);
int FuzzPrefsStore(const std::uint8_t* data, std::size_t size);
int FuzzContent(const std::uint8_t* data, std::size_t size);
int FuzzRemoteConfig(const std::uint8_t* data, std::size_t size);
int FuzzAdSettings(const std::uint8_t* data, std::size_t size);
int FuzzSheetData(const std::uint8_t* data, std::size_t size);
int FuzzInputScript(const std::uint8_t* data, std::size_t size);

namespace {
constexpr Target kTargets[] = {
    {"prefs_snapshot", FuzzPrefsSnapshot}, {"prefs_journal", FuzzPrefsJournal},
    {"prefs_store", FuzzPrefsStore},       {"content", FuzzContent},
    {"remote_config", FuzzRemoteConfig},   {"ad_settings", FuzzAdSettings},
    {"sheet_data", FuzzSheetData},         {"input_script", FuzzInputScript},
};
}  // namespace

const Target* Targets(std::size_t& count) {
    // Taken from the array's size, so it follows the rows.
    count = sizeof kTargets / sizeof kTargets[0];
    return kTargets;
}

EntryFunction FindTarget(std::string_view name) {
    for (const Target& t : kTargets)
        if (name == t.name) return t.entry;
    // Names must match exactly, including case; FuzzMain.cpp exits when it gets null.
    return nullptr;
}

}  // namespace fuzz
