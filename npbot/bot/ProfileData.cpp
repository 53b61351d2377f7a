/*
 * Keeps a stage together with the game time it was set, both constructors stamping the creation
 * time so that a new record can be ranked at once.
 */
#include "npbot/bot/ProfileData.h"

#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/Time.h"

namespace NPBot {

ProfileData::ProfileData() : lastTimeUpdate(engine::Time::time()) {}

ProfileData::ProfileData(std::string name, int stage, bool isPlayer)
    : Name(std::move(name)), IsPlayer(isPlayer), stage(stage), lastTimeUpdate(engine::Time::time()) {}

void ProfileData::SetStage(int value) {
    stage = value;
    lastTimeUpdate = engine::Time::time();
}

// lastTimeUpdate is not listed here.
void ProfileData::Reflect(engine::Reflector& r) {
    r.Field("Name", Name);
    r.Field("stage", stage);
    r.Field("IsPlayer", IsPlayer);
}

}  // namespace NPBot
