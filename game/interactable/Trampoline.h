// A trampoline: standing on it throws the player up, without using one of the player's jumps.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/player/IGroundObject.h"

namespace KilnExtension::Animation {
class SpringAnimation;
}

class Trampoline : public engine::Behaviour, public IGroundObject {
public:
    float jumpForce = 20;  // upward speed given to the player [m/s], > 0
    // The bounce of the pad; the one on the same object when not authored, or none.
    engine::Ref<KilnExtension::Animation::SpringAnimation> springAnim;

    // player.Jump(jumpForce) (not counted as a jump), then the spring animation if any.
    void OnPlayerStanding(PlayerController* player) override;

    void Reflect(engine::Reflector& r) override;
    void Awake() override;
};
