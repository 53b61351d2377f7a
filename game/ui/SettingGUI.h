// The settings popup opened from the home screen; its controls carry the behaviour.
#pragma once

#include "kiln/gui/BasePauseGUI.h"

class SettingGUI : public KilnExtension::GUI::BasePauseGUI {};
