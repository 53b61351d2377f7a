/*
 * Enters the screen-space follower classes in the engine's type registry, each under its own class
 * name.
 */
#include "kiln/transformfollower/RegisterKilnTransformFollowerTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/transformfollower/BasicFP.h"
#include "kiln/transformfollower/TransformFollowerManager.h"
#include "kiln/transformfollower/TransformFollowerUI.h"

namespace KilnExtension {

void RegisterKilnTransformFollowerTypes() {
    engine::TypeRegistry::Register<TransformFollowerManager>("TransformFollowerManager");
    engine::TypeRegistry::Register<TransformFollowerUI>("TransformFollowerUI");
    // UIFollowPoint is a class template; this subclass is its form for TransformFollowerUI.
    engine::TypeRegistry::Register<BasicFP>("BasicFP");
}

}  // namespace KilnExtension
