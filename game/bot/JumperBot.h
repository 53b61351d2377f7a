// The game's opponent bot: the player character's look in a random skin, ground and wall sensing
// with physics casts, animation from the bot's state, and a revival where it fell when it can
// still reach the course from there.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "game/player/PlayerAnimationState.h"
#include "npbot/bot/ParkourBot.h"

class PlayerGraphic;

class JumperBot : public NPBot::ParkourBot {
public:
    engine::Ref<PlayerGraphic> graphic;  // the character model and animator
    float groundCastRadius = 0.5f;       // body radius for casts; casts start this high [m], > 0.1
    float frontCheckDistance = 0.3f;     // reach of the front ray beyond the radius [m]
    float groundCheckDistance = 0.3f;    // reach of the ground cast beyond the radius [m]
    engine::LayerMask groundLayer = 1;   // ground and obstacles in front

    // "bot_climb_id_" + the object's instance number: climb tweens of this bot are killed together.
    const std::string& ClimbTweenID() const { return climbTweenId; }

    bool CheckGround(engine::RaycastHit& hit, float fallSpeed) override;
    bool CheckFront(engine::RaycastHit& hit) override;
    void OnConnected() override;
    void Calculation() override;
    void OnCompleteTarget() override;
    void Revive() override;
    void StopOffMeshLink() override;

    PlayerAnimationState GetState() const;
    // Position in the area list of the first area whose first point lies above the bot; 0 if none.
    int GetNearestAreaIndex() const;

    void Awake() override;
    void Reflect(engine::Reflector& r) override;

private:
    std::string climbTweenId;
};
