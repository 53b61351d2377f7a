/*
 * Raises the shared popup count in Open and lowers it in OnClosed, and binds the close buttons
 * during SetUp.
 */
#include "kiln/gui/BasePopupGUI.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"

namespace KilnExtension::GUI {

BasePopupGUI::~BasePopupGUI() = default;

void BasePopupGUI::SetUp() {
    BaseGUI::SetUp();
    engine::Ref<BasePopupGUI> self(this);
    for (const engine::Ref<engine::Button>& button : closeButtons) {
        if (!button) {
            engine::Debug::LogError("[GuiController] " + GuiName() + " has an empty entry in closeButtons");
            continue;
        }
        // Close is virtual, so a click runs the subclass's version, such as the one that also
        // releases a pause.
        button->onClick += [self] {
            if (BasePopupGUI* popup = self.get()) popup->Close();
        };
    }
}

void BasePopupGUI::Open() {
    BaseGUI::Open();
    OpeningCount += 1;
}

void BasePopupGUI::OnClosed() {
    BaseGUI::OnClosed();
    // Lowered at the end of closing, so a popup still counts while its close animation plays.
    OpeningCount -= 1;
}

void BasePopupGUI::Reflect(engine::Reflector& r) {
    BaseGUI::Reflect(r);
    r.Field("closeButtons", closeButtons);
}

}  // namespace KilnExtension::GUI
