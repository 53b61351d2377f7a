// The state hash printed at the end of a headless run (what a player's progress depends on, to a
// fixed precision) and the content version that replays are checked against.
#pragma once

#include <cstdint>
#include <string>

namespace skyhop {

// Two captures make up the state: the game's, before teardown, and the preferences store's, after
// PlayerPrefs::Close has folded everything into prefs.json. The same inputs, seed and content
// give the same text, hence the same hash, on any machine.
class StateHash {
public:
    // The player's position and velocity (whole millimetres, whole mm/s), whether grounded, the
    // standing land, and every ranked profile's name and stage in ranking order.
    void CaptureGame();
    // Every entry of saveDir/prefs.json in key order, except those holding a wall-clock date
    // (the date of the last login and the like: they differ on every run by design).
    void CaptureStore(const std::string& saveDir);

    std::uint64_t Value() const;
    // "State hash: 0123456789abcdef"
    std::string Line() const;
    // The hashed text, one item a line (for finding what differs between two runs).
    const std::string& Text() const { return text; }

private:
    std::string text;
};

// FNV-1a over the relative path and the bytes of every file of the content folder, in path
// order, leaving out Scripts/ (input scripts are inputs, not content): "0123456789abcdef".
std::string ContentVersion(const std::string& contentDir);

std::uint64_t Fnv1a(const std::string& bytes, std::uint64_t seed = 14695981039346656037ull);

}  // namespace skyhop
