// A collectable that vanishes for the rest of the scene when the player walks into its trigger.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/interactable/IInteractable.h"

class DisappearObject : public engine::Behaviour, public IInteractable {
public:
    // Destroys this piece's own scene object.
    void Interact(engine::GameObject* player) override;

    // A collider tagged "Player" entering the trigger interacts with its object.
    void OnTriggerEnter(engine::Collider* other) override;
};
