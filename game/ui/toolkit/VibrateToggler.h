// The switch of the saved vibration setting.
#pragma once

#include "game/ui/toolkit/SettingToggle.h"

namespace KilnExtension::GUI {

class VibrateToggler : public SettingToggle {
public:
    bool StartState() const override;  // PlayerDatas::CanVibrate
    void OnToggle(bool value) override;
};

}  // namespace KilnExtension::GUI
