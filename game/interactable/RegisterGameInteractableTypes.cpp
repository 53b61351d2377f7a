/*
 * Binds the module's component classes to name strings in the engine's type registry. The includes
 * supply the class definitions that the Register template is instantiated with.
 */
#include "game/interactable/RegisterGameInteractableTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/interactable/Bomb.h"
#include "game/interactable/Bubble.h"
#include "game/interactable/DeadWater.h"
#include "game/interactable/DisappearObject.h"
#include "game/interactable/Glass.h"
#include "game/interactable/InteractableObject.h"
#include "game/interactable/MovingPlatform.h"
#include "game/interactable/RotatingObject.h"
#include "game/interactable/ShakingPlatform.h"
#include "game/interactable/Shooter.h"
#include "game/interactable/Swiper.h"
#include "game/interactable/Telegate.h"
#include "game/interactable/Trampoline.h"
#include "game/interactable/TriggerArea.h"
#include "game/interactable/Vehicle.h"
#include "game/interactable/WaterFlow.h"
#include "game/interactable/WindZoneArea.h"

// A new component of this module needs its include above and a line here. The names are plain
// strings that the compiler does not compare with the classes, so renaming a class leaves its
// registered name as it was until the string is changed too.
void RegisterGameInteractableTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<Glass>("Glass");
    TypeRegistry::Register<Trampoline>("Trampoline");
    TypeRegistry::Register<DeadWater>("DeadWater");
    TypeRegistry::Register<DisappearObject>("DisappearObject");
    // Has pure virtual handlers and cannot be created itself; the derived Bomb and ShakingPlatform
    // are registered separately under their own names.
    TypeRegistry::Register<InteractableObject>("InteractableObject");
    TypeRegistry::Register<Bomb>("Bomb");
    TypeRegistry::Register<Bubble>("Bubble");
    TypeRegistry::Register<ShakingPlatform>("ShakingPlatform");
    TypeRegistry::Register<MovingPlatform>("MovingPlatform");
    TypeRegistry::Register<TriggerArea>("TriggerArea");
    TypeRegistry::Register<Vehicle>("Vehicle");
    TypeRegistry::Register<RotatingObject>("RotatingObject");
    TypeRegistry::Register<Swiper>("Swiper");
    TypeRegistry::Register<WaterFlow>("WaterFlow");
    TypeRegistry::Register<WindZoneArea>("WindZoneArea");
    TypeRegistry::Register<Telegate>("Telegate");
    TypeRegistry::Register<Shooter>("Shooter");
}
