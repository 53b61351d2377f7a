// A booster's button on the game screen: a rewarded video ("get_booster_" + ID) grants the
// booster; while it runs the button shows its countdown and cannot be tapped.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/data/BoosterData.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class CountDownGroup;

class BoosterButton : public engine::Behaviour {
public:
    engine::AssetRef<BoosterData> booster;
    engine::Ref<engine::Button> rewardButton;
    engine::Ref<engine::Image> bgImage;      // shows useBG or normalBG
    engine::Ref<engine::Image> avatarImage;  // the booster's Avatar
    engine::Ref<engine::Text> nameText;      // the booster's Name
    engine::Ref<CountDownGroup> countDown;
    engine::Ref<engine::GameObject> useGroup;    // shown while in use
    engine::Ref<engine::GameObject> unuseGroup;  // shown otherwise
    engine::AssetRef<engine::Sprite> useBG;      // background while in use
    engine::AssetRef<engine::Sprite> normalBG;   // background otherwise
    bool isUse = false;

    // Asks for the rewarded video; a finished one uses the booster ("button"). Nothing while in
    // use.
    void OnClickUse();
    // Only for this button's booster (same ID): ToggleUse, and a new countdown when use begins.
    void OnUpdateState(BoosterData* b, bool isUse);
    void ToggleUse(bool isUse);

    void Start() override;
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::ListenerId stateListener = 0;
};
