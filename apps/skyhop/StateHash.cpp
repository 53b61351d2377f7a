/*
 * Turns the end of a run into text and hashes it, so that two runs can be compared by one number.
 * The capture methods append lines to the shared text, and Value hashes what has gathered there,
 * so both runs must make the same captures in the same order. ContentVersion uses the same hash on
 * a folder's files, to tell whether two runs had the same content.
 */
#include "apps/skyhop/StateHash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/json/JsonParse.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/GameManager.h"
#include "game/player/PlayerController.h"
#include "npbot/bot/ParkourBotManager.h"

namespace skyhop {
namespace {

// Rounds to whole thousandths, so 1.25 gives 1250 and -0.0004 gives 0; smaller differences than
// that mostly vanish from the text. NaN and infinity have no integer value and count as 0.
long long Milli(float v) {
    if (!std::isfinite(v)) return 0;
    return std::llround(static_cast<double>(v) * 1000.0);
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What PlayerPrefsExtension::SetDateTime stores: the JSON text {"value": ticks}.
bool IsDateRecord(const nlohmann::json& entry) {
    if (!entry.is_object() || !entry.contains("string") || !entry["string"].is_string()) return false;
    const std::string& s = entry["string"].get_ref<const std::string&>();
    // This cheap test spares most other strings the parse below.
    if (s.rfind("{\"value\":", 0) != 0) return false;
    auto parsed = engine::ParseJson(s, "date");
    return parsed && parsed->is_object() && parsed->size() == 1 && (*parsed)["value"].is_number_integer();
}

}  // namespace

// The seed lets calls be chained: hashing "b" with the hash of "a" as seed equals hashing "ab" in
// one go. The product wraps modulo 2^64, which unsigned arithmetic defines.
std::uint64_t Fnv1a(const std::string& bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    // Unsigned, so that bytes above 127 are not sign-extended into the upper bits of the hash.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void StateHash::CaptureGame() {
    char line[256];
    const GameManager* game = GameManager::Ins();
    const PlayerController* player = game != nullptr ? game->Player.get() : nullptr;
    if (player != nullptr) {
        const engine::Vector3 p = player->transform()->position();
        const engine::Vector3 v = player->LastVelocity();
        std::snprintf(line, sizeof line, "player %lld %lld %lld velocity %lld %lld %lld %s\n", Milli(p.x),
                      Milli(p.y), Milli(p.z), Milli(v.x), Milli(v.y), Milli(v.z),
                      player->IsGrounded() ? "grounded" : "airborne");
        text += line;
    } else {
        text += "player none\n";
    }
    const IslandManager* islands = IslandManager::Ins();
    const IslandData* land = islands != nullptr ? islands->StandingLand() : nullptr;
    // Written even when the player stands on no land, with an empty ID.
    text += "land " + (land != nullptr ? land->ID : std::string()) + "\n";
    if (NPBot::ParkourBotManager* bots = NPBot::ParkourBotManager::Ins();
        bots != nullptr && bots->isInitialized()) {
        for (const auto& profile : bots->GetProfiles()) {
            if (!profile) continue;
            // The player's own name is replaced by a fixed word, so it does not affect the hash.
            // The profiles' order does.
            text += "profile " + (profile->IsPlayer ? std::string("(player)") : profile->Name) + " " +
                    std::to_string(profile->Stage()) + "\n";
        }
    }
}

void StateHash::CaptureStore(const std::string& saveDir) {
    const std::filesystem::path path = std::filesystem::path(saveDir) / "prefs.json";
    std::error_code ec;
    // An empty folder name is tested first, since the path would then mean a prefs.json in the
    // working directory.
    if (saveDir.empty() || !std::filesystem::exists(path, ec)) {
        text += "store empty\n";
        return;
    }
    auto parsed = engine::ParseJson(ReadAll(path), path.string());
    if (!parsed || !parsed->is_object()) {
        text += "store unreadable\n";
        return;
    }
    // nlohmann::json keeps object keys sorted, so the order does not depend on the file's.
    for (const auto& [key, entry] : parsed->items()) {
        // Stored dates follow the clock of the run, so two otherwise equal runs would differ by
        // them.
        if (IsDateRecord(entry)) continue;
        text += "pref " + key + " " + entry.dump() + "\n";
    }
}

std::uint64_t StateHash::Value() const {
    return Fnv1a(text);
}

std::string StateHash::Line() const {
    char line[48];
    std::snprintf(line, sizeof line, "State hash: %016llx", static_cast<unsigned long long>(Value()));
    return line;
}

std::string ContentVersion(const std::string& contentDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    const fs::path root(contentDir);
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Relative and with forward slashes, so the version depends neither on where the folder
        // lies nor on the platform's separator.
        const std::string rel = fs::relative(it->path(), root, ec).generic_string();
        if (rel.rfind("Scripts/", 0) == 0) continue;
        files.push_back(rel);
    }
    // Directory iteration has no specified order, and the hash depends on order.
    std::sort(files.begin(), files.end());
    std::uint64_t h = Fnv1a("");
    for (const std::string& rel : files) {
        // The zero byte marks where a name or a content ends; without it, file "a" holding "bc"
        // would hash like file "ab" holding "c".
        h = Fnv1a(rel + '\0', h);
        h = Fnv1a(ReadAll(root / rel) + '\0', h);
    }
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace skyhop
