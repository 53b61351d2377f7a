// A popup that stops game time while it is open, through the toolkit's counted pause.
#pragma once

#include "kiln/gui/BasePopupGUI.h"

namespace KilnExtension::GUI {

// Holds one unit of KilnEManager's pause count from its Open to its Close: a second Open takes
// no second unit, a Close without a unit releases none. Game time runs again once no pause of
// any kind is open.
class BasePauseGUI : public BasePopupGUI {
public:
    // The popup Open, then the pause (after the open animation has started).
    void Open() override;
    // BaseGUI's Close, then the pause is released at once (before the close animation ends).
    void Close() override;

    bool IsPaused() const { return isPaused; }

private:
    bool isPaused = false;
};

}  // namespace KilnExtension::GUI
