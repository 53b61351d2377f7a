// A booster's badge: its picture, with a countdown shown only while the booster runs.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/data/BoosterData.h"

namespace engine {
class Image;
}
class CountDownGroup;

class BoosterCountDownB : public engine::Behaviour {
public:
    engine::AssetRef<BoosterData> booster;
    engine::Ref<engine::Image> avatar;
    engine::Ref<CountDownGroup> countDown;

    // Only for this badge's booster (same ID).
    void OnUpdateState(BoosterData* b, bool isUse);
    // Shows the countdown while in use, hides it otherwise.
    void ToggleUse(bool isUse);

    void Start() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::ListenerId stateListener = 0;
};
