// The ground pieces' side of standing: the player controller calls it every frame the player
// stands (not jumping, not flying) on a collider of an object that carries one.
#pragma once

class PlayerController;

class IGroundObject {
public:
    virtual void OnPlayerStanding(PlayerController* player) = 0;

protected:
    ~IGroundObject() = default;
};
