// The headless run's progress lines: the loading bar in steps of 10 %, the arrival of the game
// scene, the catalogues once the data manager has loaded them, the opening of the home screen,
// and where the player ends up.
#pragma once

#include "engine/core/Event.h"

namespace skyhop {

class ProgressLog {
public:
    ProgressLog();
    ~ProgressLog();
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;

    // Called after every frame.
    void Update();
    // One closing line: the player's position, whether it stands on ground, and the standing land.
    void Finish() const;

private:
    engine::ListenerId sceneListener = 0;
    int loggedStep = -1;  // tens of percent already logged
    bool gameSceneLoaded = false;
    bool cataloguesLogged = false;
    bool homeLogged = false;
};

}  // namespace skyhop
