// Registration of the game's screens with the engine's type registry.
#pragma once

// Registers the screens (loading world, back to land, skin shop, world map), their list items
// and the map markers by class name. Safe to call more than once.
void RegisterGameUiTypes();
