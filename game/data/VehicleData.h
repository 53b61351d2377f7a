// A vehicle model the character can carry (the jetpack): its kind, where it attaches, the pooled
// model template, and whether it lets the character fly.
#pragma once

#include "engine/assets/AssetRef.h"
#include "game/data/VehicleType.h"
#include "kiln/datas/BaseData.h"

namespace engine {
class Template;
}

class VehicleData : public BaseData {
public:
    VehicleType Type = VehicleType::Foot;
    VehicleSlot Slot = VehicleSlot::Jetpack;   // where on the model the vehicle attaches
    engine::AssetRef<engine::Template> Model;  // pooled template spawned on the character
    bool Fly = true;                           // the character flies while wearing it

    void Reflect(engine::Reflector& r) override;
};
