// The state of one on-screen input button (by its identifier) as the input manager keeps it.
#pragma once

struct InputData {
    bool IsPressing = false;   // held now (copied each frame from the button)
    bool IsPressDown = false;  // went down in this frame
    bool IsPressUp = false;    // went up in this frame
};
