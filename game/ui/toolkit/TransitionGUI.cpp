/*
 * Runs a curtain fade as a coroutine that calls the caller's functions at fixed points.
 * ShowTransition cancels the previous run and starts a new one; the fades are separate tweens, and
 * the coroutine waits for their durations, not for the tweens themselves. With the default times
 * onEndClose comes after about 0.3 s, onStartOpen after 0.4 s and finish after 0.7 s.
 */
#include "game/ui/toolkit/TransitionGUI.h"

#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/ui/UiTweens.h"
#include "engine/ui/Image.h"

namespace KilnExtension::GUI {

namespace {

void SetAlpha(engine::Image* image, float alpha) {
    engine::Color color = image->color();
    color.a = alpha;
    image->SetColor(color);
}

}  // namespace

void TransitionGUI::Start() {
    if (engine::Image* image = curtain.get()) image->gameObject()->SetActive(false);
}

void TransitionGUI::ShowTransition(std::function<void()> onEndClose, std::function<void()> onStartOpen,
                                   std::function<void()> finish) {
    // The callbacks a stopped run has not reached yet, its finish included, are not called.
    StopRoutine(transition);
    // Stopping the routine leaves its fade running, and that fade would compete with the new one
    // for the curtain's alpha.
    if (engine::Image* image = curtain.get()) engine::Tweens::Kill(image);
    transition =
        StartRoutine(IEShowTransition(std::move(onEndClose), std::move(onStartOpen), std::move(finish)));
}

engine::Routine TransitionGUI::IEShowTransition(std::function<void()> onEndClose,
                                                std::function<void()> onStartOpen,
                                                std::function<void()> finish) {
    engine::Image* image = curtain.get();
    // Without a curtain the waits and callbacks still run, so a caller that depends on finish is
    // not left hanging.
    if (image == nullptr) engine::Debug::LogError("[Kiln Extension] TransitionGUI has no curtain");
    isShowing = true;
    if (image) {
        // The curtain takes pointer input from the start of the fade-in until the fade-out begins,
        // which keeps clicks from the screen behind it.
        image->SetRaycastTarget(true);
        // Alpha is cleared before activation so that the curtain does not appear at its old
        // opacity.
        SetAlpha(image, 0);
        image->gameObject()->SetActive(true);
        engine::DOFade(image, 1, timeOpen).SetEase(engine::Ease::InOutSine).SetUpdate(true).SetTarget(image);
    }
    co_await engine::WaitForSecondsRealtime(timeOpen);
    if (onEndClose) onEndClose();
    co_await engine::WaitForSecondsRealtime(timeWait);
    if (onStartOpen) onStartOpen();
    // The curtain may have been destroyed during the waits or callbacks, so the pointer is fetched
    // again.
    image = curtain.get();
    if (image) {
        image->SetRaycastTarget(false);
        engine::DOFade(image, 0, timeClose).SetEase(engine::Ease::InOutSine).SetUpdate(true).SetTarget(image);
    }
    co_await engine::WaitForSecondsRealtime(timeClose);
    if (engine::Image* shown = curtain.get()) shown->gameObject()->SetActive(false);
    // Cleared before finish runs, so IsShowing is already false inside that callback.
    isShowing = false;
    if (finish) finish();
}

void TransitionGUI::Reflect(engine::Reflector& r) {
    Singleton<TransitionGUI>::Reflect(r);
    r.Field("timeOpen", timeOpen);
    r.Field("timeWait", timeWait);
    r.Field("timeClose", timeClose);
    r.Field("curtain", curtain);
}

}  // namespace KilnExtension::GUI
