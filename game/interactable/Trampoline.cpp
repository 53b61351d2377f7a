/*
 * Throws a player who stands on the object upward with a fixed force, then plays a spring
 * animation if there is one.
 */
#include "game/interactable/Trampoline.h"

#include "engine/assets/Reflector.h"
#include "game/player/PlayerController.h"
#include "kiln/animations/SpringAnimation.h"

void Trampoline::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("jumpForce", jumpForce);
    r.Field("springAnim", springAnim);
}

void Trampoline::Awake() {
    // This may find nothing; the throw then happens without an animation.
    if (!springAnim) springAnim = GetComponent<KilnExtension::Animation::SpringAnimation>();
}

void Trampoline::OnPlayerStanding(PlayerController* player) {
    if (player == nullptr) return;
    player->Jump(jumpForce);
    if (auto* spring = springAnim.get()) spring->Play();
}
