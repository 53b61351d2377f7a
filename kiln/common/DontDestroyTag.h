// Keeps the root object of its hierarchy alive across scene loads, from the moment it wakes.
#pragma once

#include "engine/core/Behaviour.h"

namespace KilnExtension {

class DontDestroyTag : public engine::Behaviour {
public:
    void Awake() override;
};

}  // namespace KilnExtension
