/*
 * Shows one land in the map's list and takes the player there after a rewarded video. SetData
 * paints the whole entry from the land's state and the standing land, so a change shows only when
 * the data is set again. A click passes from ClickTeleport through the ad manager's answer to the
 * static TeleportTo, which works on the land alone and needs no live item.
 */
#include "game/ui/MapItem.h"

#include <memory>
#include <string>

#include "api/ads/AdManager.h"
#include "api/logevent/FirebaseLogger.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/IslandManager.h"
#include "game/ui/MapGUI.h"
#include "kiln/gui/GUIController.h"

void MapItem::Start() {
    if (engine::Button* button = teleportButton.get()) {
        button->onClick += [self = engine::Ref<MapItem>(this)] {
            if (MapItem* item = self.get()) item->ClickTeleport();
        };
    } else {
        engine::Debug::LogError("[MapItem] \"" + name() + "\" has no teleport button");
    }
}

bool MapItem::IsLocked() const {
    const IslandData* land = HoldingData.get();
    // An item without a land counts as locked, so nothing can be started from it.
    if (land == nullptr) return true;
    const API::Ads::AdManager* ads = API::Ads::AdManager::Ins();
    // IsCheating opens the entry without changing the land's own unlocked state.
    return !land->IsUnlocked() && !(ads != nullptr && ads->IsCheating);
}

void MapItem::SetData(std::shared_ptr<IslandData> data, int index) {
    ItemView::SetData(std::move(data), index);
    const IslandData* land = HoldingData.get();
    if (land == nullptr) return;
    const bool locked = IsLocked();
    const IslandManager* islands = IslandManager::Ins();
    const IslandData* standing = islands != nullptr ? islands->StandingLand() : nullptr;
    // Compared by ID, so two records of the same land count as one.
    const bool current = standing != nullptr && standing->HasSameID(land->ID);

    // The standing land gets the marker in place of the button, and a locked land gets neither.
    if (engine::Button* button = teleportButton.get()) button->gameObject()->SetActive(!locked && !current);
    if (engine::GameObject* pointer = currentPointer.get()) pointer->SetActive(current);
    if (engine::Text* text = nameText.get()) {
        text->gameObject()->SetActive(true);
        text->SetText(locked ? "???" : land->Name);
    }
    if (engine::Image* image = avatarImage.get()) {
        image->SetSprite(land->Avatar.shared());
        image->SetColor(locked ? lockColor : engine::Color(1, 1, 1, 1));
    }
    // Even entries use +1 and odd ones -1: with the default offsets, entry 0 has its button at x =
    // 260 and entry 1 at x = -260, or 340 and -340 for a big land.
    const float side = index % 2 == 0 ? 1.0f : -1.0f;
    if (engine::Button* button = teleportButton.get()) {
        if (auto* rect = button->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(
                {side * (land->IsBigLand ? teleportPositionBigX : teleportPositionX), 0});
    }
    if (engine::Transform* background = main.get()) background->SetLocalPosition({side * bgPositionX, 0, 0});
}

void MapItem::ClickTeleport() {
    // A shared copy keeps the land alive for the answer, which may come after this item has been
    // given another one.
    std::shared_ptr<IslandData> land = HoldingData;
    if (land == nullptr) return;
    // SetData already hides the button of a locked land; this check also covers calls that don't
    // come from the visible button.
    if (IsLocked()) {
        engine::Debug::LogError("[MapItem] \"" + land->ID + "\" has not been reached; no teleport");
        return;
    }
    API::Ads::AdManager* ads = API::Ads::AdManager::Ins();
    if (ads == nullptr) {
        engine::Debug::LogError("[MapItem] no ad manager: the video cannot be shown");
        return;
    }
    // The land asked for is the one paid, and a second answer to the same request moves nothing.
    auto answered = std::make_shared<bool>(false);
    // The answer captures the land and the flag but not the item, so a paid teleport still happens
    // when the map's items are gone by then.
    ads->ShowRewardedVideo("teleport_" + land->ID, [land, answered](bool finished) {
        if (*answered) return;
        *answered = true;
        if (finished) TeleportTo(land);
    });
}

void MapItem::Teleport() {
    if (HoldingData != nullptr) TeleportTo(HoldingData);
}

void MapItem::TeleportTo(const std::shared_ptr<IslandData>& land) {
    // The map closes before the island manager is looked up, so it is closed even when the
    // teleport then ends in the error below.
    KilnExtension::GUI::GUIController::Ins()->Close<MapGUI>();
    IslandManager* islands = IslandManager::Ins();
    if (islands == nullptr) {
        engine::Debug::LogError("[MapItem] no island manager: cannot go to \"" + land->ID + "\"");
        return;
    }
    islands->Go(land->ID);
    // Saved after Go, so that whatever preferences Go has changed by its return are flushed too.
    engine::PlayerPrefs::Save();
    API::LogEvent::FirebaseLogger::LogEvent("teleport", API::LogEvent::Parameter("land_id", land->ID));
}

void MapItem::Reflect(engine::Reflector& r) {
    ItemView::Reflect(r);
    r.Field("teleportPositionX", teleportPositionX);
    r.Field("teleportPositionBigX", teleportPositionBigX);
    r.Field("bgPositionX", bgPositionX);
    r.Field("nameText", nameText);
    r.Field("main", main);
    r.Field("avatarImage", avatarImage);
    r.Field("teleportButton", teleportButton);
    r.Field("currentPointer", currentPointer);
    r.Field("lockColor", lockColor);
}
