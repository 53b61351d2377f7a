/*
 * Pairs the popup's open and close with one Pause and one UnPause, using isPaused to remember
 * whether this popup holds a pause.
 */
#include "kiln/gui/BasePauseGUI.h"

#include "kiln/common/KilnEManager.h"

namespace KilnExtension::GUI {

void BasePauseGUI::Open() {
    BasePopupGUI::Open();
    if (!isPaused) {
        isPaused = true;
        KilnEManager::Ins()->Pause();
    }
}

void BasePauseGUI::Close() {
    BaseGUI::Close();
    if (isPaused) {
        isPaused = false;
        KilnEManager::Ins()->UnPause();
    }
}

}  // namespace KilnExtension::GUI
