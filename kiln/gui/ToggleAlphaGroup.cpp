/*
 * Polls the keyboard every frame and sets the panel's canvas group fully clear or fully opaque.
 */
#include "kiln/gui/ToggleAlphaGroup.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/CanvasGroup.h"

namespace KilnExtension::GUI {

void ToggleAlphaGroup::Start() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
}

void ToggleAlphaGroup::Update() {
    engine::CanvasGroup* group = canvasGroup.get();
    // U counts while held, the digits only in the frame they go down, so one press sets the alpha
    // once.
    if (!group || !engine::Input::GetKey(engine::KeyCode::U)) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha1)) group->SetAlpha(0);
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha2)) group->SetAlpha(1);
}

}  // namespace KilnExtension::GUI
