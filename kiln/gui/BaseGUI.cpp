/*
 * Runs a screen's open and close sequence. The object is switched on before the open animation
 * starts and off when the close animation reports its end, and the OnOpened and OnClosed hooks run
 * at those ends. Without an animation component both ends are reached within the call itself.
 */
#include "kiln/gui/BaseGUI.h"

#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "kiln/common/AutoInstantiateSingletonKiln.h"
#include "kiln/gui/GUIAnim.h"

namespace KilnExtension::GUI {

BaseGUI::~BaseGUI() = default;

void BaseGUI::Awake() {
    SetUp();
}

void BaseGUI::SetUp() {
    animRef = GetComponent<Animation::GUIAnim>();
    if (!animRef)
        engine::Debug::LogError("[GuiController] " + GuiName() +
                                " has no GUIAnim on its root: it opens and closes without animation");
}

void BaseGUI::Open() {
    // Comes before anim() is read, because the first activation runs SetUp, which fetches the
    // animation.
    gameObject()->SetActive(true);
    engine::Ref<BaseGUI> self(this);
    // Holds a Ref, not a bare pointer, so a report that arrives after the screen is gone does
    // nothing.
    auto opened = [self] {
        if (BaseGUI* gui = self.get()) gui->OnOpened();
    };
    if (Animation::GUIAnim* a = anim()) {
        a->PlayAnim(Animation::GraphicState::Visible, opened);
    } else {
        opened();
    }
}

void BaseGUI::Close() {
    if (CloseCallback) {
        // Cleared before it runs, so a callback may set the next one.
        std::function<void()> callback = std::move(CloseCallback);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        CloseCallback = nullptr;
        callback();
    }
    engine::Ref<BaseGUI> self(this);
    auto closed = [self] {
        BaseGUI* gui = self.get();
        if (!gui) return;
        // Done here as well as in OnClosed, so an override that does not call the base still
        // leaves the screen inactive.
        gui->gameObject()->SetActive(false);
        gui->OnClosed();
    };
    if (Animation::GUIAnim* a = anim()) {
        a->PlayAnim(Animation::GraphicState::Hidden, closed);
    } else {
        closed();
    }
}

void BaseGUI::OnClosed() {
    gameObject()->SetActive(false);
}

engine::Canvas* BaseGUI::MainCanvas() {
    if (!mainCanvas) mainCanvas = GetComponent<engine::Canvas>();
    return mainCanvas.get();
}

std::string BaseGUI::GuiName() const {
    std::string registered = engine::TypeRegistry::NameOf(this);
    return registered.empty() ? Detail::SimpleTypeName(typeid(*this)) : registered;
}

void BaseGUI::OnClose(std::function<void()> callback) {
    CloseCallback = std::move(callback);
}

}  // namespace KilnExtension::GUI
