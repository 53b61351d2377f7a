// A piece the player interacts with by touching it (collectables and the like).
#pragma once

namespace engine {
class GameObject;
}

class IInteractable {
public:
    // `player` is the player's scene object.
    virtual void Interact(engine::GameObject* player) = 0;

protected:
    ~IInteractable() = default;
};
