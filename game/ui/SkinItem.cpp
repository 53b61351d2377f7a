/*
 * Shows one skin in the shop and handles getting it and putting it on. ResetStates repaints the
 * whole item from the skin's flags, while OnChangeUsing touches only the use button and the in-use
 * badge when a catalogue reports a new item in use. Neither button handler sets the visuals
 * directly: putting on relies on that event, and a watched video ends in ResetStates.
 */
#include "game/ui/SkinItem.h"

#include "game/manager/DataManager.h"

#include <memory>
#include <string>

#include "api/ads/AdManager.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/ListShopData.h"

namespace {

// Both overloads accept an unset reference and skip it, so a layout may leave parts out.
void Show(const engine::Ref<engine::GameObject>& part, bool visible) {
    if (engine::GameObject* object = part.get()) object->SetActive(visible);
}

void Show(const engine::Ref<engine::Button>& button, bool visible) {
    if (engine::Button* b = button.get()) b->gameObject()->SetActive(visible);
}

}  // namespace

void SkinItem::Start() {
    engine::Ref<SkinItem> self(this);
    // The event is static and shared by all catalogues, so the listener's id is kept for removal
    // in OnDestroy.
    usingListener = ListShopData::OnChangeUsing += [self](const std::string& id, ShopData* data) {
        if (SkinItem* item = self.get()) item->OnChangeUsing(id, data);
    };
    if (engine::Button* button = useButton.get()) {
        button->onClick += [self] {
            if (SkinItem* item = self.get()) item->OnClickUse();
        };
    } else {
        engine::Debug::LogError("[SkinItem] \"" + name() + "\" has no use button");
    }
    if (engine::Button* button = watchButton.get()) {
        button->onClick += [self] {
            if (SkinItem* item = self.get()) item->OnWatch();
        };
    } else {
        engine::Debug::LogError("[SkinItem] \"" + name() + "\" has no watch button");
    }
}

void SkinItem::OnDestroy() {
    // The event outlives the item; without this the listener would stay registered after the item
    // is gone.
    ListShopData::OnChangeUsing -= usingListener;
}

void SkinItem::SetData(std::shared_ptr<ShopData> data, int index) {
    ItemView::SetData(std::move(data), index);
    ResetStates();
}

void SkinItem::ResetStates() {
    const ShopData* skin = HoldingData.get();
    if (skin == nullptr) return;
    const bool owned = skin->IsOwned();
    const bool unlocked = skin->IsUnlocked();
    const bool inUse = skin->IsUsing();
    // Owned and unlocked are separate flags: a skin that is unlocked but not owned shows the
    // unlocked group together with the watch button, and neither the use button nor the badge.
    Show(watchButton, !owned);
    Show(unlockedGroup, unlocked);
    Show(lockedGroup, !unlocked);
    // At most one of the use button and the badge shows, and for a skin not owned neither does.
    Show(useButton, owned && !inUse);
    Show(usingGroup, owned && inUse);
    if (engine::Image* image = avatarImage.get()) image->SetSprite(skin->Avatar.shared());
    if (engine::Text* text = nameText.get()) text->SetText(skin->Name);
}

void SkinItem::OnClickUse() {
    ShopData* skin = HoldingData.get();
    if (skin == nullptr) return;
    // The button is hidden for such a skin, but the method is public and checks for itself.
    if (!skin->IsOwned()) {
        engine::Debug::LogError("[SkinItem] \"" + skin->ID + "\" is not owned; it cannot be put on");
        return;
    }
    if (std::shared_ptr<ListShopData> manager = skin->Manager.get()) {
        // The catalogue makes the switch because it concerns two skins, the one put on and the one
        // taken off; their items follow through OnChangeUsing.
        manager->Use(skin);
        engine::PlayerPrefs::Save();
    } else {
        engine::Debug::LogError("[SkinItem] \"" + skin->ID + "\" has no Manager catalogue");
    }
}

void SkinItem::OnWatch() {
    // A shared copy, so the record stays valid until the video's answer even if the list lets go
    // of it.
    std::shared_ptr<ShopData> skin = HoldingData;
    if (skin == nullptr) return;
    API::Ads::AdManager* ads = API::Ads::AdManager::Ins();
    if (ads == nullptr) {
        engine::Debug::LogError("[SkinItem] no ad manager: the video cannot be shown");
        return;
    }
    // The skin asked for is the one paid, even if the list shows another record in this item by
    // the time the answer comes; a second answer to the same request pays nothing.
    auto answered = std::make_shared<bool>(false);
    // The ledger records the grant and owns the skin (saved) before this answer runs.
    ads->ShowRewardedVideo("get_skin_" + skin->ID,
                           API::Ads::RewardGrant{DataManager::SkinRewardKind, "|" + skin->ID},
                           [self = engine::Ref<SkinItem>(this), skin, answered](bool finished) {
                               // The flag is shared by all copies of this callback, so it holds
                               // however often the answer is delivered.
                               if (*answered) return;
                               *answered = true;
                               if (!finished) return;
                               // The repaint reads the record held now, so it is right even when
                               // the item has since moved on to another skin.
                               if (SkinItem* item = self.get()) item->ResetStates();
                           });
}

void SkinItem::OnChangeUsing(const std::string& id, ShopData*) {
    const ShopData* skin = HoldingData.get();
    if (skin == nullptr) return;
    std::shared_ptr<ListShopData> manager = skin->Manager.get();
    // Changes in another catalogue are ignored. Within the same one each item asks its own skin
    // again, so the skin just taken off loses its badge as well.
    if (manager == nullptr || manager->ID != id) return;
    const bool inUse = skin->IsUsing();
    Show(useButton, skin->IsOwned() && !inUse);
    Show(usingGroup, inUse);
}

void SkinItem::Reflect(engine::Reflector& r) {
    ItemView::Reflect(r);
    r.Field("avatarImage", avatarImage);
    r.Field("nameText", nameText);
    r.Field("lockedGroup", lockedGroup);
    r.Field("unlockedGroup", unlockedGroup);
    r.Field("usingGroup", usingGroup);
    r.Field("useButton", useButton);
    r.Field("watchButton", watchButton);
}
