#include "kiln/audio/Vibrator.h"

#include "kiln/common/KilnEManager.h"
#include "kiln/datas/PlayerDatas.h"

namespace KilnExtension {
namespace {

// No plain-motor fallback where haptics are unsupported (a long buzz is not a tap); gamepad
// rumble allowed; any controller.
void Tap(engine::HapticTypes type, engine::Behaviour* host) {
    engine::Haptics::Haptic(type, /*defaultToRegularVibrate=*/false, /*allowRumble=*/true, host,
                            /*controllerId=*/-1);
}

}  // namespace

void Vibrator::SoftVibrate() {
    if (!PlayerDatas::CanVibrate()) return;
    Tap(engine::HapticTypes::SoftImpact, KilnEManager::Ins());
}

void Vibrator::MediumVibrate() {
    if (!PlayerDatas::CanVibrate()) return;
    Tap(engine::HapticTypes::MediumImpact, KilnEManager::Ins());
}

void Vibrator::Vibrate(engine::HapticTypes type, engine::Behaviour* support) {
    Tap(type, support);
}

}  // namespace KilnExtension
