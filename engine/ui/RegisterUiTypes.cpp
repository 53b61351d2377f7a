/*
 * Adds the UI's per-frame work to the main loop and its classes to the type registry. The two
 * setups are guarded by separate function-local flags, so the hooks can be installed early on
 * their own and a later full registration still adds the names. In a frame, the hooks lay canvases
 * out before pointers are routed against them, advance running colour fades, and then re-check
 * control states before a last layout.
 */
#include "engine/ui/RegisterUiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void InstallUiHooks() {
    static bool installed = false;
    if (installed) return;
    // Set before anything is added, so a call that comes back in during installation returns at
    // once instead of adding the hooks twice.
    installed = true;
    InputFeed::Install();
    // After the input layer has applied the frame's events: lay out, then route.
    Loop::AddHook(FrameOrder::InputLayout, [] { Canvas::UpdateCanvasesIfChanged(); });
    // The current event system is looked up each frame rather than captured, so a scene without
    // one skips routing and a replacement is picked up.
    Loop::AddHook(FrameOrder::EventSystem, [] {
        if (EventSystem* es = EventSystem::current()) es->Process();
    });
    Loop::AddHook(FrameOrder::GraphicCrossFades,
                  [] { Graphic::AdvanceCrossFades(Time::deltaTime(), Time::unscaledDeltaTime()); });
    // Before drawing: transitions that changed without an event, then the final layout.
    Loop::AddHook(FrameOrder::UiFinalLayout, [] {
        // Transitions go first so that a layout change they cause is covered by the layout call
        // below in the same frame.
        Selectable::RefreshAllTransitions();
        Canvas::UpdateCanvasesIfChanged();
    });
}

void RegisterUiTypes() {
    // Stands outside the guard below because the installer keeps its own flag and may already have
    // run.
    InstallUiHooks();
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The names are spelled out as strings, so renaming a C++ class does not change the name it is
    // registered under.
    TypeRegistry::Register<RectTransform>("RectTransform");
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<CanvasScaler>("CanvasScaler");
    TypeRegistry::Register<CanvasGroup>("CanvasGroup");
    TypeRegistry::Register<Graphic>("Graphic");
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<Selectable>("Selectable");
    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<Slider>("Slider");
    TypeRegistry::Register<Toggle>("Toggle");
    TypeRegistry::Register<ToggleGroup>("ToggleGroup");
    TypeRegistry::Register<ScrollRect>("ScrollRect");
    TypeRegistry::Register<Mask>("Mask");
    TypeRegistry::Register<EventSystem>("EventSystem");
    TypeRegistry::Register<Sprite>("Sprite");
}

}  // namespace engine
