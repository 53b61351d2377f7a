// The base of popups: counts the popups open over all classes and wires the close buttons.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "kiln/gui/BaseGUI.h"

namespace engine {
class Button;
}

namespace KilnExtension::GUI {

class BasePopupGUI : public BaseGUI {
public:
    ~BasePopupGUI() override = 0;

    // Buttons of the popup that close it (authored; each one must be set).
    std::vector<engine::Ref<engine::Button>> closeButtons;

    // Popups open now, over all popup classes: +1 at every Open (also of an open popup), -1 at
    // every OnClosed. Back to 0 when the loop resets.
    static inline int OpeningCount = 0;
    static bool HasOpeningPopup() { return OpeningCount > 0; }

    // The base SetUp, then each close button calls this popup's Close when clicked.
    void SetUp() override;
    void Open() override;
    void OnClosed() override;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::GUI
