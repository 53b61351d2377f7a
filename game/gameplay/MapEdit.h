// An editor aid for laying out lands: the land templates at hand and the folder they come from.
// It has no run-time behaviour.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"

class MapEdit : public engine::Behaviour {
public:
    std::vector<engine::AssetRef<engine::Template>> prefabs;  // land templates
    std::string prefabFolder;                                 // resources folder of the templates

    void Reflect(engine::Reflector& r) override;
};
