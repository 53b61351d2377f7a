/*
 * Ties a land in the scene to its record and reports the player's arrival. Start subscribes to the
 * trigger volume; each entry is then logged and handed to the island manager, which decides
 * whether the standing land changes. OnDestroy undoes the subscription, with triggerListener as
 * the handle and 0 meaning none. Lands are matched by record ID, not by pointer.
 */
#include "game/gameplay/Island.h"

#include "api/logevent/FirebaseLogger.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "game/checkpoint/PlayerEnterTrigger.h"
#include "game/gameplay/IslandManager.h"

engine::Transform* Island::EndPoint() const {
    if (engine::Transform* end = endPosition.get()) return end;
    return playerStartPosition.get();
}

bool Island::IsMine(const IslandData* other) const {
    return other != nullptr && IsMine(other->ID);
}

bool Island::IsMine(std::string_view landID) const {
    const IslandData* record = Data();
    return record != nullptr && record->ID == landID;
}

void Island::OnPlayerEnter() {
    IslandData* record = Data();
    if (record == nullptr) {
        engine::Debug::LogError("[Island] " + name() + " has no land record; the entry is not counted");
        return;
    }
    API::LogEvent::FirebaseLogger::LogEvent("enter_land", API::LogEvent::Parameter("land_id", record->ID));
    if (IslandManager* manager = IslandManager::Ins()) manager->SetStandingLand(record);
}

void Island::Start() {
    PlayerEnterTrigger* volume = trigger.get();
    if (volume == nullptr) {
        engine::Debug::LogError("[Island] " + name() + " has no trigger: entering it changes nothing");
        return;
    }
    // The listener holds a Ref instead of a bare pointer, so an event raised after the island is
    // gone does nothing.
    triggerListener = volume->OnPlayerEnter.Subscribe([self = engine::Ref<Island>(this)] {
        if (self) self->OnPlayerEnter();
    });
}

void Island::OnDestroy() {
    // The volume may be destroyed before the island; its Ref then yields null and there is nothing
    // to unsubscribe from.
    if (PlayerEnterTrigger* volume = trigger.get(); volume != nullptr && triggerListener != 0) {
        volume->OnPlayerEnter.Unsubscribe(triggerListener);
    }
    triggerListener = 0;
}

void Island::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("isFirstLand", isFirstLand);
    r.Field("data", data);
    r.Field("playerStartPosition", playerStartPosition);
    r.Field("endPosition", endPosition);
    r.Field("trigger", trigger);
}
