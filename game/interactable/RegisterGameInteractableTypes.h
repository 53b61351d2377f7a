// The obstacles module's entry for the app: registers its components by class name.
#pragma once

// Glass, Trampoline, DeadWater, DisappearObject, InteractableObject (abstract), Bomb, Bubble,
// ShakingPlatform, MovingPlatform, TriggerArea, Vehicle, RotatingObject, Swiper, WaterFlow,
// WindZoneArea, Telegate and Shooter. Safe to call more than once.
void RegisterGameInteractableTypes();
