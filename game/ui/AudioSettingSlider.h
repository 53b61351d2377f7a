// The game's volume slider of one mixer group; it behaves exactly as the toolkit's.
#pragma once

#include "game/ui/toolkit/AudioSettingSlider.h"

class AudioSettingSlider : public KilnExtension::GUI::AudioSettingSlider {};
