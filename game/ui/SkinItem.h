// One skin of the skin shop: its picture, whether it is locked, owned or worn, the button that
// gets it for a rewarded video ("get_skin_" + ID) and the one that puts an owned skin on.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/data/ShopData.h"
#include "kiln/gui/ItemView.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class SkinItem : public KilnExtension::GUI::ItemView<ShopData> {
public:
    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::Text> nameText;  // optional: the skin's name
    engine::Ref<engine::GameObject> lockedGroup;
    engine::Ref<engine::GameObject> unlockedGroup;
    engine::Ref<engine::GameObject> usingGroup;
    engine::Ref<engine::Button> useButton;
    engine::Ref<engine::Button> watchButton;

    // Follows ListShopData::OnChangeUsing and binds the two buttons.
    void Start() override;
    void OnDestroy() override;

    void SetData(std::shared_ptr<ShopData> data, int index) override;
    // Every part from the skin's saved flags and the item in use.
    void ResetStates();
    // Puts the held skin on; a skin not owned is refused with an error line.
    void OnClickUse();
    // A rewarded video for the held skin; once it is watched (answered true, once) the skin is
    // owned and worn, the store is saved, then the item shows it. Anything else changes nothing.
    void OnWatch();
    // When the held skin's catalogue changes its item in use: the use button and the in-use
    // badge follow.
    void OnChangeUsing(const std::string& id, ShopData* data);

    void Reflect(engine::Reflector& r) override;

private:
    engine::ListenerId usingListener = 0;
};
