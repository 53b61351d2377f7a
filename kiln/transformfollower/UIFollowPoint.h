// The component on a world object that owns its screen-space follower: made on first use,
// shown and hidden with the component, destroyed with it.
#pragma once

#include <type_traits>

#include "engine/assets/Reflector.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/transformfollower/TransformFollowerManager.h"
#include "kiln/transformfollower/TransformFollowerUI.h"

namespace KilnExtension {

template <class T>
class UIFollowPoint : public engine::Behaviour {
    static_assert(std::is_base_of_v<TransformFollowerUI, T>, "followers derive from TransformFollowerUI");

public:
    engine::Ref<T> followerPrefab;     // the pooled template of the follower
    engine::TweenHandle destroyTween;  // e.g. a fade-out before recycling; killed by a respawn

    // The live follower, made now when there is none (or it went back to the pool). Null when
    // there is no manager or template to make one from.
    T* Follower() {
        if (!HasLiveFollower()) RespawnFollower();
        return spawnedFollower.get();
    }

    void RespawnFollower() {
        destroyTween.Kill();
        DestroyFollower();
        TransformFollowerManager* manager = TransformFollowerManager::Ins();
        if (!manager) {
            engine::Debug::LogError(
                "[Kiln Extension] UIFollowPoint: no TransformFollowerManager in the scene");
            return;
        }
        spawnedFollower = manager->SpawnControlPositionUI(followerPrefab.get(), transform());
    }

    // Back to the pool and forgotten.
    void DestroyFollower() {
        if (HasLiveFollower()) spawnedFollower->Recycle();
        spawnedFollower = nullptr;
    }

    // A follower that is alive and not parked (a recycled one may already serve another owner).
    bool HasLiveFollower() const { return spawnedFollower && !spawnedFollower->IsInPool(); }

    void OnEnable() override {
        if (HasLiveFollower()) spawnedFollower->gameObject()->SetActive(true);
    }
    void OnDisable() override {
        if (HasLiveFollower()) spawnedFollower->gameObject()->SetActive(false);
    }
    void OnDestroy() override {
        if (HasLiveFollower()) engine::Object::Destroy(spawnedFollower->gameObject());
        spawnedFollower = nullptr;
    }

    void Reflect(engine::Reflector& r) override {
        Behaviour::Reflect(r);
        r.Field("followerPrefab", followerPrefab);
    }

protected:
    engine::Ref<T> spawnedFollower;
};

}  // namespace KilnExtension
