/*
 * Builds the land's template path and reflects its own fields after those of LockedFeatureData.
 */
#include "game/data/IslandData.h"

#include "engine/assets/Reflector.h"

std::string IslandData::TemplatePath() const {
    // An asset named "Land3" gives "Islands/Land3", so renaming the asset also changes the path.
    return "Islands/" + name();
}

void IslandData::Reflect(engine::Reflector& r) {
    LockedFeatureData::Reflect(r);
    r.Field("IsBigLand", IsBigLand);
    r.Field("ScenePosition", ScenePosition);
    r.Field("SceneEulerAngles", SceneEulerAngles);
    r.Field("SkyboxTexture", SkyboxTexture);
    r.Field("BgMusic", BgMusic);
}
