/*
 * Hands the players in a list back through their own Recyle() and then clears it, so the caller
 * keeps no reference to a player that may be reused.
 */
#include "kiln/audio/AudioExtension.h"

namespace KilnExtension::Audio {

void AudioExtension::Recyle(std::vector<engine::Ref<AudioItem>>& items) {
    for (const auto& item : items)
        if (AudioItem* i = item.get()) i->Recyle();
    items.clear();
}

void AudioExtension::Recyle(std::vector<AudioItem*>& items) {
    for (AudioItem* item : items)
        if (item) item->Recyle();
    items.clear();
}

}  // namespace KilnExtension::Audio
