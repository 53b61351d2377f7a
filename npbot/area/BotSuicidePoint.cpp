/*
 * Passes the suicide type and crash distance to the reflector after the base behaviour's fields.
 */
#include "npbot/area/BotSuicidePoint.h"

#include "engine/assets/Reflector.h"

namespace NPBot {

void BotSuicidePoint::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("SuicideType", SuicideType);
    r.Field("CrashDistance", CrashDistance);
}

}  // namespace NPBot
