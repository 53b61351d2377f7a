/*
 * Pulses a sprite's alpha with a tween sequence: from fade up to fadeFull in timeDo, then back in
 * timeDo2, repeated as loop says. Play and Stop find the running sequence by this component's
 * instance ID, so no handle is stored.
 */
#include "kiln/animations/FadingSpriteRenderer.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace KilnExtension::Animation {

void FadingSpriteRenderer::SetAlpha(float alpha) {
    if (!mainSR) return;
    engine::Color c = mainSR->color();
    c.a = alpha;
    mainSR->SetColor(c);
}

void FadingSpriteRenderer::Awake() {
    // A renderer assigned beforehand takes precedence over the one on this object.
    if (!mainSR) mainSR = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void FadingSpriteRenderer::Play() {
    if (!mainSR) return;
    engine::Tweens::Kill(GetInstanceID());
    // Starting at fade makes the first round equal to the later ones, which begin where the second
    // leg ends.
    SetAlpha(fade);
    // The accessors share this Ref instead of the component, so once the renderer is gone reads
    // give 0 and writes are skipped.
    engine::Ref<engine::SpriteRenderer> sr = mainSR;
    auto get = [sr] { return sr ? sr->color().a : 0.0f; };
    auto set = [sr](float a) {
        if (!sr) return;
        engine::Color c = sr->color();
        c.a = a;
        sr->SetColor(c);
    };
    engine::Tweens::Sequence()
        .Append(engine::Tweens::To(get, set, fadeFull, timeDo).SetEase(engine::Ease::InOutSine))
        .Append(engine::Tweens::To(get, set, fade, timeDo2).SetEase(engine::Ease::InOutSine))
        .SetLoops(loop)
        .SetId(GetInstanceID())
        .SetTarget(mainSR.get())
        .SetUpdate(true);
}

void FadingSpriteRenderer::Stop() {
    engine::Tweens::Kill(GetInstanceID());
    // The sprite is left at fadeFull, whatever alpha the pulse had reached.
    SetAlpha(fadeFull);
}

void FadingSpriteRenderer::Reflect(engine::Reflector& r) {
    LoopingAnim::Reflect(r);
    r.Field("mainSR", mainSR);
    r.Field("timeDo", timeDo);
    r.Field("timeDo2", timeDo2);
    r.Field("fadeFull", fadeFull);
    r.Field("fade", fade);
    r.Field("loop", loop);
}

}  // namespace KilnExtension::Animation
