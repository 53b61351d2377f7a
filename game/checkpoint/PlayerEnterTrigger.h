// A trigger volume that tells its listeners when the player's collider (tag "Player") enters it;
// every land's Island listens to the one covering the land.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class PlayerEnterTrigger : public engine::Behaviour {
public:
    engine::Event<> OnPlayerEnter;

    // A collider tagged "Player" is inside the volume now (entered and not yet left).
    bool HasPlayer() const { return playersInside > 0; }

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    // An inactive volume hears no exits; it starts empty when it is back.
    void OnDisable() override;

private:
    int playersInside = 0;
};
