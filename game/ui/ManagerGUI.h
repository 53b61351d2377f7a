// An empty screen class; nothing in the game opens it.
#pragma once

#include "kiln/gui/BaseGUI.h"

class ManagerGUI : public KilnExtension::GUI::BaseGUI {
public:
    ~ManagerGUI() override = default;
};
