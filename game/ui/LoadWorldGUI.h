// The plain screen shown while a world loads when the load is asked to show one (going to a land
// of another world, world gates). It has no behaviour of its own.
#pragma once

#include "kiln/gui/BaseGUI.h"

class LoadWorldGUI : public KilnExtension::GUI::BaseGUI {
public:
    ~LoadWorldGUI() override = default;
};
