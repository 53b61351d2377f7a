// A named one-shot visual effect: the template copied where it happens and how long it lives.
#pragma once

#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Template.h"

struct VFX {
    std::string Name;
    engine::AssetRef<engine::Template> vfxPrefab;
    float destroyTime = 1;  // lifetime of each copy [s of game time], >= 0

    void Reflect(engine::Reflector& r) {
        r.Field("Name", Name);
        r.Field("vfxPrefab", vfxPrefab);
        r.Field("destroyTime", destroyTime);
    }
};
