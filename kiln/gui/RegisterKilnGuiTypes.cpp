/*
 * Makes the screen and animation classes known to the type registry by name, then does the wiring
 * between the toolkit and the GUI. The registrations run on every call; the wiring below
 * `installed` runs on the first one only.
 */
#include "kiln/gui/RegisterKilnGuiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Loop.h"
#include "kiln/common/GameExtensions.h"
#include "kiln/gui/BaseGUI.h"
#include "kiln/gui/BaseGraphicAnim.h"
#include "kiln/gui/BasePauseGUI.h"
#include "kiln/gui/BasePopupGUI.h"
#include "kiln/gui/GUIAnim.h"
#include "kiln/gui/GUIController.h"
#include "kiln/gui/GraphicFade.h"
#include "kiln/gui/GraphicMove.h"
#include "kiln/gui/GraphicScale.h"
#include "kiln/gui/RegisterKilnRateTypes.h"

namespace KilnExtension {

void RegisterKilnGuiTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<GUI::BaseGUI>("BaseGUI");
    TypeRegistry::Register<GUI::BasePopupGUI>("BasePopupGUI");
    TypeRegistry::Register<GUI::BasePauseGUI>("BasePauseGUI");
    TypeRegistry::Register<GUI::GUIController>("GUIController");
    TypeRegistry::Register<Animation::GUIAnim>("GUIAnim");
    TypeRegistry::Register<Animation::BaseGraphicAnim>("BaseGraphicAnim");
    TypeRegistry::Register<Animation::GraphicFade>("GraphicFade");
    TypeRegistry::Register<Animation::GraphicMove>("GraphicMove");
    TypeRegistry::Register<Animation::GraphicScale>("GraphicScale");
    RegisterKilnRateTypes();

    // Without this guard a second call would add the loop hook again.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A handler set before the first call is kept. The controller is looked up when the popup is
    // asked for, so it need not exist yet.
    if (!GameExtensions::OpenRatePopup)
        GameExtensions::OpenRatePopup = [] { GUI::GUIController::Ins()->Open("RateGUI"); };
    // OpeningCount is static and outlives the screens, so it has to be put back to 0 explicitly.
    engine::Loop::AddHook(engine::FrameOrder::ResetModules, [] { GUI::BasePopupGUI::OpeningCount = 0; });
}

}  // namespace KilnExtension
