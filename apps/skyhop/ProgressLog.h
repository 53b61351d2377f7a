// The headless run's progress lines: the loading bar in steps of 10 %, the arrival of the game
// scene, the catalogues once the data manager has loaded them, the opening of the home screen,
// bots joining and leaving, bots reaching a higher stage, the ranking every RankingPeriod seconds,
// and where the player ends up.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace NPBot {
class ParkourBot;
}

namespace skyhop {

class ProgressLog {
public:
    static constexpr float RankingPeriod = 30;  // game seconds between two ranking lines

    ProgressLog();
    ~ProgressLog();
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;

    // Called after every frame.
    void Update();
    // One closing line: the player's position, whether it stands on ground, and the standing land.
    void Finish() const;

private:
    void UpdateBots();
    void LogRanking() const;

    struct SeenBot {
        engine::Ref<NPBot::ParkourBot> bot;
        int stage = 0;
    };
    engine::ListenerId sceneListener = 0;
    engine::ListenerId connectListener = 0;
    std::vector<SeenBot> seenBots;
    float nextRankingTime = RankingPeriod;
    int loggedStep = -1;  // tens of percent already logged
    bool gameSceneLoaded = false;
    bool cataloguesLogged = false;
    bool homeLogged = false;
};

}  // namespace skyhop
