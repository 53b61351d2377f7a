// The base of every screen: opened and closed by the GUIController, with its open/close
// animation on real time and a one-shot close callback.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
}
namespace KilnExtension::Animation {
class GUIAnim;
}

namespace KilnExtension::GUI {

// Screens are made once from their templates and never destroyed: a closed screen is reopened
// from the same instance with the state it kept. A template carries a GUIAnim on its root; one
// without opens and closes at once (with an error line when it wakes).
class BaseGUI : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(BaseGUI, engine::Behaviour)

    ~BaseGUI() override = 0;

    // One-shot: runs at the start of the next Close, then is cleared. Set through OnClose.
    std::function<void()> CloseCallback;

    // The first activation of the screen object: SetUp().
    void Awake() override;
    // Fetches the animation component.
    virtual void SetUp();
    // Activates the screen, plays the open animation, then OnOpened().
    virtual void Open();
    // Runs and clears CloseCallback, plays the close animation, then deactivates the screen and
    // calls OnClosed().
    virtual void Close();
    virtual void OnOpened() {}
    // Deactivates the screen object.
    virtual void OnClosed();

    // The canvas on the screen object (fetched once).
    engine::Canvas* MainCanvas();
    // The run-time class name: the registered name, else the C++ class name without namespace.
    std::string GuiName() const;
    // Replaces any earlier close callback.
    void OnClose(std::function<void()> callback);

    Animation::GUIAnim* anim() const { return animRef.get(); }

protected:
    engine::Ref<Animation::GUIAnim> animRef;

private:
    engine::Ref<engine::Canvas> mainCanvas;
};

}  // namespace KilnExtension::GUI
