/*
 * Exposes the template folder path as the field "stagePath".
 */
#include "game/gameplay/World.h"

#include "engine/assets/Reflector.h"

void World::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("stagePath", stagePath);
}
