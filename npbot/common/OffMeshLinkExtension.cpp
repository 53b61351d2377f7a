/*
 * Hands the link's bonus height to the reflector after the base fields.
 */
#include "npbot/common/OffMeshLinkExtension.h"

#include "engine/assets/Reflector.h"

namespace NPBot {

void OffMeshLinkExtension::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("BonusForce", BonusForce);
}

}  // namespace NPBot
