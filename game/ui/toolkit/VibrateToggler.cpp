/*
 * Connects the SettingToggle base to the vibration flag read and written through PlayerDatas.
 */
#include "game/ui/toolkit/VibrateToggler.h"

#include "kiln/datas/PlayerDatas.h"

namespace KilnExtension::GUI {

bool VibrateToggler::StartState() const {
    return PlayerDatas::CanVibrate();
}

void VibrateToggler::OnToggle(bool value) {
    PlayerDatas::SetCanVibrate(value);
}

}  // namespace KilnExtension::GUI
