/*
 * Turns a player contact into a launch, a blast and a timed absence. The pending reactivateCall
 * doubles as the waiting flag: while it is active, contacts and further explosions are ignored.
 */
#include "game/interactable/Bomb.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/manager/GameManager.h"
#include "game/player/PlayerController.h"
#include "kiln/audio/VFXManager.h"

void Bomb::Reflect(engine::Reflector& r) {
    InteractableObject::Reflect(r);
    r.Field("bounceForce", bounceForce);
    r.Field("inactiveTime", inactiveTime);
}

void Bomb::OnPlayerCollision() {
    // Checked before the launch, because the same check in Explode would come too late to stop a
    // second AddMomentum.
    if (reactivateCall.IsActive()) return;
    GameManager* game = GameManager::Ins();
    if (PlayerController* player = game != nullptr ? game->Player.get() : nullptr) {
        player->AddMomentum(bounceForce);
    }
    Explode();
}

void Bomb::Explode() {
    if (reactivateCall.IsActive()) return;
    if (VFXManager* vfx = VFXManager::Instance()) vfx->SpawnVFX("Explosion", transform()->position());
    gameObject()->SetActive(false);
    // A delayed call rather than a routine: routines stop with the hidden object.
    reactivateCall = engine::Tweens::DelayedCall(
                         inactiveTime, [this] { Reactivate(); }, false)
                         .SetTarget(this);
}

void Bomb::Reactivate() {
    // Lets an early call replace the scheduled one, and leaves the bomb ready to explode again.
    reactivateCall.Kill();
    gameObject()->SetActive(true);
}

void Bomb::OnDestroy() {
    // The delayed call captures this, so it must not outlive the bomb.
    reactivateCall.Kill();
}
