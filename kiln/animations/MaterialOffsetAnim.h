// Scrolls the main texture of the renderer on the object by a constant speed of game time.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "kiln/animations/LoopingAnim.h"

namespace engine {
class Renderer;
}

namespace KilnExtension::Animation {

class MaterialOffsetAnim : public LoopingAnim {
public:
    engine::Vector2 deltaSpeed;  // offset change [texture units per s of game time]
    bool isPlaying = false;

    void Play() override { isPlaying = true; }
    void Stop() override { isPlaying = false; }
    void Awake() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::Renderer> mainRenderer;
};

}  // namespace KilnExtension::Animation
