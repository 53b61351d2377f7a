// Haptic taps for game moments (a checkpoint reached, a fall into a hole), gated by the player's
// saved vibration switch.
#pragma once

#include "engine/services/Haptics.h"

namespace engine {
class Behaviour;
}

namespace KilnExtension {

class Vibrator {
public:
    // A soft / medium impact when PlayerDatas::CanVibrate(); nothing otherwise. The toolkit's
    // service object (KilnEManager) hosts the haptics library's routines.
    static void SoftVibrate();
    static void MediumVibrate();
    // A tap of `type` hosted by `support` (may be null), whatever the switch says.
    static void Vibrate(engine::HapticTypes type, engine::Behaviour* support);
};

}  // namespace KilnExtension
