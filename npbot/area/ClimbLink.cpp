/*
 * Passes the climb type and climb point to the reflector after the base behaviour's fields.
 */
#include "npbot/area/ClimbLink.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"

namespace NPBot {

void ClimbLink::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("ClimbType", ClimbType);
    r.Field("ClimbPoint", ClimbPoint);
}

}  // namespace NPBot
