// The progress record of the player and of each bot: the name shown in the ranking, the stage
// (global land index) reached, and the game time at which that stage was reached.
#pragma once

#include <string>

namespace engine {
class Reflector;
}

namespace NPBot {

// Shared (std::shared_ptr) between its owner and the ranking rows that show it.
class ProfileData {
public:
    std::string Name;       // "" for the player
    bool IsPlayer = false;  // the player's own record

    // LastTimeUpdate = game time now.
    ProfileData();
    ProfileData(std::string name, int stage, bool isPlayer);

    int Stage() const { return stage; }
    // Also stamps LastTimeUpdate with the game time now.
    void SetStage(int value);
    // Game time of the last stage change, or of creation [s].
    float LastTimeUpdate() const { return lastTimeUpdate; }
    void SetLastTimeUpdate(float value) { lastTimeUpdate = value; }

    void Reflect(engine::Reflector& r);

private:
    int stage = 0;  // global land index, >= 0
    float lastTimeUpdate = 0;
};

}  // namespace NPBot
