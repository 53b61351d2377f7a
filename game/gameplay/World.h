// An editor aid on a world's layout object: the folder that holds its land templates. It does
// nothing at run time.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

class World : public engine::Behaviour {
public:
    std::string stagePath = "Islands/";

    void Reflect(engine::Reflector& r) override;
};
