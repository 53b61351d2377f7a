// The headless run's progress lines: the loading bar in steps of 10 %, the arrival of the game
// scene and the catalogues once the data manager has loaded them.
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

private:
    engine::ListenerId sceneListener = 0;
    int loggedStep = -1;  // tens of percent already logged
    bool gameSceneLoaded = false;
    bool cataloguesLogged = false;
};

}  // namespace skyhop
