// Registers the navigation components by name for content and installs the navigation update.
#pragma once

namespace engine {

// NavMeshSurface, NavMeshLink, NavMeshAgent, NavMeshObstacle, NavMeshModifier. Safe to call more
// than once.
void RegisterNavigationTypes();

}  // namespace engine
