/*
 * Rewrites the text in a routine that adds one more parttern per step and starts again from the
 * bare prefix. Play and Stop share the routine handle, and Stop leaves the last text showing.
 */
#include "kiln/animations/LoadingTextAnim.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace KilnExtension::Animation {

void LoadingTextAnim::Awake() {
    if (!mainText) mainText = gameObject()->GetComponent<engine::Text>();
}

void LoadingTextAnim::Play() {
    // Ends the earlier routine first; otherwise two would write to the same text.
    Stop();
    routine = StartRoutine(IEAnim());
}

void LoadingTextAnim::Stop() {
    StopRoutine(routine);
}

engine::Routine LoadingTextAnim::IEAnim() {
    for (;;) {
        const int steps = loop < 0 ? 0 : loop;  // a negative count would spin without waiting
        // The bound is inclusive: loop = 3 shows four texts, with 0 to 3 repetitions, so a round
        // takes 2 s at the default time.
        for (int i = 0; i <= steps; ++i) {
            std::string value = prefix;
            for (int k = 0; k < i; ++k) value += parttern;
            if (engine::Text* text = mainText.get()) text->SetText(std::move(value));
            co_await engine::WaitForSecondsRealtime(time);
        }
    }
}

void LoadingTextAnim::Reflect(engine::Reflector& r) {
    LoopingAnim::Reflect(r);
    r.Field("mainText", mainText);
    r.Field("prefix", prefix);
    r.Field("parttern", parttern);
    r.Field("loop", loop);
    r.Field("time", time);
}

}  // namespace KilnExtension::Animation
