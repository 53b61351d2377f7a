/*
 * Passes the modifier's bake settings to the Reflector by name, after the base class's own fields.
 */
#include "engine/navigation/NavMeshModifier.h"

#include "engine/assets/Reflector.h"

namespace engine {

void NavMeshModifier::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("overrideArea", overrideArea);
    r.Field("area", area);
    r.Field("ignoreFromBuild", ignoreFromBuild);
}

}  // namespace engine
