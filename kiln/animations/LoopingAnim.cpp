/*
 * Decides which engine callback starts the animation. The two conditions exclude each other, so a
 * first activation never calls Play twice.
 */
#include "kiln/animations/LoopingAnim.h"

#include "engine/assets/Reflector.h"

namespace KilnExtension::Animation {

void LoopingAnim::Start() {
    if (autoPlay && !startInEnable) Play();
}

void LoopingAnim::OnEnable() {
    if (startInEnable) Play();
}

void LoopingAnim::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("autoPlay", autoPlay);
    r.Field("startInEnable", startInEnable);
}

}  // namespace KilnExtension::Animation
