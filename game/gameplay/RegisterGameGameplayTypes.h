// Registration of the world and land components with the engine's type registry.
#pragma once

// Registers IslandManager, Island, World, WorldGate, CustomSkyBoxBlender and MapEdit by class
// name. Safe to call more than once.
void RegisterGameGameplayTypes();
