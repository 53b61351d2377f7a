/*
 * Starts the navigation world, then ties component types to their type names. Content finds a
 * component by the quoted name, so changing one of these strings breaks content that already uses
 * it, even if the class stays the same.
 */
#include "engine/navigation/RegisterNavigationTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshModifier.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/detail/NavWorld.h"

namespace engine {

void RegisterNavigationTypes() {
    detail::NavWorld::Get();  // installs the crowd update and the reset hook
    TypeRegistry::Register<NavMeshSurface>("NavMeshSurface");
    TypeRegistry::Register<NavMeshLink>("NavMeshLink");
    TypeRegistry::Register<NavMeshAgent>("NavMeshAgent");
    TypeRegistry::Register<NavMeshObstacle>("NavMeshObstacle");
    TypeRegistry::Register<NavMeshModifier>("NavMeshModifier");
}

}  // namespace engine
