// Registration of the world and land components with the engine's type registry.
#pragma once

// Registers IslandManager, Island and World by class name. Safe to call more than once.
void RegisterGameGameplayTypes();
