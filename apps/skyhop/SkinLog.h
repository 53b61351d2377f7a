// The run's log line for the skin on the character: written when the first model goes on and
// at every change of it, so a headless run says which skin the player wears.
#pragma once

#include "engine/core/Ref.h"

class PlayerModel;

namespace skyhop {

class SkinLog {
public:
    // Called after every frame.
    void Update();

private:
    engine::Ref<PlayerModel> logged;  // the model named in the last line
};

}  // namespace skyhop
