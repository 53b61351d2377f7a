// The game's on/off switch of one mixer group: switching also sets the group's volume to full or
// to silence.
#pragma once

#include "game/ui/toolkit/AudioToggle.h"

class AudioToggle : public KilnExtension::GUI::AudioToggle {
public:
    // The toolkit switch, then the volume 1 when on, 0 when off.
    void OnToggle(bool value) override;
};
