/*
 * Each frame sets only the height of its own transform from the player's, leaving x and z alone;
 * without a player it stays put.
 */
#include "game/player/WaterSurface.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerController.h"

void WaterSurface::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("player", player);
    r.Field("minHeight", minHeight);
    r.Field("followDistance", followDistance);
}

void WaterSurface::Start() {
    // The scene's one player controller (GameManager.Player); an authored transform stays when
    // there is none.
    if (PlayerController* controller = engine::Object::FindObjectOfType<PlayerController>())
        player = controller->transform();
}

void WaterSurface::Update() {
    engine::Transform* target = player.get();
    if (target == nullptr) return;
    engine::Transform* tr = transform();
    engine::Vector3 p = tr->position();
    // With minHeight -10 and followDistance -5, a player at y 20 puts the surface at 15; one at y
    // -8 would give -13, so it stays at -10.
    p.y = std::max(minHeight, target->position().y + followDistance);
    tr->SetPosition(p);
}
