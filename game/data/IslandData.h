// One land of a world: where its scene object goes, its music, and (through LockedFeatureData)
// whether the player has reached it. Its template is "Islands/" + the record's asset name.
#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "kiln/datas/LockedFeatureData.h"

class IslandData : public LockedFeatureData {
public:
    bool IsBigLand = false;            // the world map gives its button its own horizontal offset
    engine::Vector3 ScenePosition;     // world position of the land's scene object [m]
    engine::Vector3 SceneEulerAngles;  // world rotation of the land's scene object [degrees]
    // Resource paths of kinds the audio and render modules load themselves, kept as text so
    // content may name clips and textures before their files exist.
    std::string SkyboxTexture;  // texture; carried, not read by the game
    std::string BgMusic;        // audio clip: the music while the player stands here

    // The resource path of the land's scene template: "Islands/" + the asset's file name.
    std::string TemplatePath() const;

    void Reflect(engine::Reflector& r) override;
};
