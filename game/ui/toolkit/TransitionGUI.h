// The curtain transition: a full-screen image fades in, the caller swaps what is behind it, and
// the curtain fades out again, all on real time.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "kiln/common/Singleton.h"

namespace engine {
class Image;
}

namespace KilnExtension::GUI {

class TransitionGUI : public Singleton<TransitionGUI> {
public:
    float timeOpen = 0.3f;   // curtain fade-in [s of real time], >= 0
    float timeWait = 0.1f;   // curtain fully shown between the two callbacks [s of real time], >= 0
    float timeClose = 0.3f;  // curtain fade-out [s of real time], >= 0
    engine::Ref<engine::Image> curtain;  // full-screen image

    bool IsShowing() const { return isShowing; }

    // Hides the curtain.
    void Start() override;
    // Stops a transition still running, then: fade in, onEndClose, wait, onStartOpen, fade out,
    // finish. Each callback may be empty.
    void ShowTransition(std::function<void()> onEndClose = {}, std::function<void()> onStartOpen = {},
                        std::function<void()> finish = {});

    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine IEShowTransition(std::function<void()> onEndClose, std::function<void()> onStartOpen,
                                     std::function<void()> finish);

    bool isShowing = false;
    engine::RoutineHandle transition;
};

}  // namespace KilnExtension::GUI
