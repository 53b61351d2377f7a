/*
 * Connects the player components to the rest of the game in two ways: type names in the registry,
 * and functions placed in BoosterEffects. Those functions receive the player as an argument and
 * capture nothing, so they hold no reference to a particular character.
 */
#include "game/player/RegisterGamePlayerTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/data/BoosterEffects.h"
#include "game/player/HeightFromGround.h"
#include "game/player/Mover.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerSkin.h"
#include "game/player/Teleport.h"
#include "game/player/WaterSurface.h"

void RegisterGamePlayerTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<Mover>("Mover");
    TypeRegistry::Register<PlayerController>("PlayerController");
    TypeRegistry::Register<PlayerGraphic>("PlayerGraphic");
    TypeRegistry::Register<PlayerModel>("PlayerModel");
    TypeRegistry::Register<PlayerAnimator>("PlayerAnimator");
    TypeRegistry::Register<PlayerSkin>("PlayerSkin");
    TypeRegistry::Register<Teleport>("Teleport");
    TypeRegistry::Register<WaterSurface>("WaterSurface");
    TypeRegistry::Register<HeightFromGround>("HeightFromGround");

    // Plain assignment replaces what was installed before, so a repeated call leaves one function
    // per effect.
    BoosterEffects::SetDoubleJump = [](PlayerController& player, bool on) { player.SetIsDoubleJumpOn(on); };
    BoosterEffects::SetVehicle = [](PlayerController& player, VehicleData* vehicle) {
        // A player without a graphic skips the vehicle effect silently; the same holds for removal
        // below.
        if (PlayerGraphic* graphic = player.Graphic()) graphic->SetVehicle(vehicle);
    };
    BoosterEffects::RemoveVehicle = [](PlayerController& player) {
        if (PlayerGraphic* graphic = player.Graphic()) graphic->RemoveVehicle();
    };
}
