/*
 * Exposes the template list and its folder as authored fields.
 */
#include "game/gameplay/MapEdit.h"

#include "engine/assets/Reflector.h"

void MapEdit::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("prefabs", prefabs);
    r.Field("prefabFolder", prefabFolder);
}
