/*
 * Binds the game's record and catalogue classes to the names under which the type registry knows
 * them. Each string repeats the class name exactly, and ShopData and BoosterData stand before the
 * kinds derived from them.
 */
#include "game/data/RegisterGameDataTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/data/BoosterData.h"
#include "game/data/CheckpointData.h"
#include "game/data/DoubleJumpBooster.h"
#include "game/data/IslandData.h"
#include "game/data/ListAreaData.h"
#include "game/data/ListShopData.h"
#include "game/data/ListSkill.h"
#include "game/data/ListWorldData.h"
#include "game/data/ShopData.h"
#include "game/data/SkinData.h"
#include "game/data/VehicleBooster.h"
#include "game/data/VehicleData.h"
#include "game/data/WorldDatas.h"

void RegisterGameDataTypes() {
    engine::TypeRegistry::Register<IslandData>("IslandData");
    engine::TypeRegistry::Register<WorldDatas>("WorldDatas");
    // A catalogue is a class of its own, so registering the record it lists does not cover it;
    // both have an entry.
    engine::TypeRegistry::Register<ListWorldData>("ListWorldData");
    engine::TypeRegistry::Register<ListAreaData>("ListAreaData");
    engine::TypeRegistry::Register<ShopData>("ShopData");  // abstract: a name, no instances
    engine::TypeRegistry::Register<SkinData>("SkinData");
    engine::TypeRegistry::Register<ListShopData>("ListShopData");
    engine::TypeRegistry::Register<VehicleData>("VehicleData");
    // Boost and RemoveBoost are pure virtual here, so only the derived boosters can be
    // constructed.
    engine::TypeRegistry::Register<BoosterData>("BoosterData");  // abstract
    engine::TypeRegistry::Register<DoubleJumpBooster>("DoubleJumpBooster");
    engine::TypeRegistry::Register<VehicleBooster>("VehicleBooster");
    engine::TypeRegistry::Register<ListSkill>("ListSkill");
    engine::TypeRegistry::Register<CheckpointData>("CheckpointData");
}
