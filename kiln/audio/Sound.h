// A named clip of the stand-alone sound player (AudiosManager).
#pragma once

#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"

struct Sound {
    std::string Name;
    engine::AssetRef<engine::AudioClip> Clip;

    void Reflect(engine::Reflector& r) {
        r.Field("Name", Name);
        r.Field("Clip", Clip);
    }
};
