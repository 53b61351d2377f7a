// A sprite that breathes: its alpha rises to fadeFull and falls back to fade, on real time,
// `loop` times or for ever.
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "kiln/animations/LoopingAnim.h"

namespace KilnExtension::Animation {

class FadingSpriteRenderer : public LoopingAnim {
public:
    engine::Ref<engine::SpriteRenderer> mainSR;  // the sprite renderer it fades; unset: the one on the object
    float timeDo = 1;                            // up to fadeFull [s of real time], >= 0
    float timeDo2 = 1;                           // back down to fade [s of real time], >= 0
    float fadeFull = 1;                          // alpha at the top, 0..1
    float fade = 0.5f;                           // alpha at the bottom (and at the start), 0..1
    int loop = -1;                               // rounds of up and down; -1: for ever

    void Awake() override;
    // Alpha = fade, then the rounds; the tweens carry the component's instance number as id.
    void Play() override;
    // Kills the tweens with that id; alpha = fadeFull.
    void Stop() override;
    void Reflect(engine::Reflector& r) override;

private:
    void SetAlpha(float alpha);
};

}  // namespace KilnExtension::Animation
