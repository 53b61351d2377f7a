// Returning a list of held players (running loops, layered sounds) to the audio manager at once.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "kiln/audio/AudioItem.h"

namespace KilnExtension::Audio {

class AudioExtension {
public:
    // Recyle() on each player in order (destroyed ones are skipped), then empties the list.
    static void Recyle(std::vector<engine::Ref<AudioItem>>& items);
    static void Recyle(std::vector<AudioItem*>& items);
};

}  // namespace KilnExtension::Audio
