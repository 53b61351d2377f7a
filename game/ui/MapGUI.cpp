/*
 * Builds the world map anew at each opening. The lands of all worlds are gathered into one flat
 * list, the list component shows an item for each, and the items are then placed by hand at equal
 * distances. An item's position in that list fixes its height, and the scroll at the end relies on
 * GetLandIndex counting lands in the same order.
 */
#include "game/ui/MapGUI.h"

#include <algorithm>
#include <vector>

#include "api/logevent/FirebaseLogger.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/data/ListWorldData.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/DataManager.h"

void MapGUI::Open() {
    BasePauseGUI::Open();
    API::LogEvent::FirebaseLogger::LogEvent("show_map");
    ListLandItem* list = mapItems.get();
    const DataManager* data = DataManager::Ins();
    const ListWorldData* worlds = data != nullptr ? data->Worlds() : nullptr;
    if (list == nullptr || worlds == nullptr) {
        engine::Debug::LogError(list == nullptr ? "[MapGUI] no mapItems list is set"
                                                : "[MapGUI] the world catalogue is not loaded");
        return;
    }
    // Every land, worlds in order and lands in world order (as GetAllLands walks them).
    std::vector<engine::AssetRef<IslandData>> lands;
    for (const auto& world : worlds->Datas) {
        if (!world) continue;
        for (const auto& land : world->Datas)
            if (land) lands.push_back(land);
    }
    list->Display(lands);

    const float padding = EdgePadding();
    const auto& items = list->UsingItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* rect = items[i] ? items[i]->GetComponent<engine::RectTransform>() : nullptr;
        if (rect == nullptr) continue;
        // Named after its land, so a scene path ("Content/land_3") reaches one entry.
        if (items[i]->HoldingData) items[i]->gameObject()->SetName(items[i]->HoldingData->ID);
        rect->SetAnchorMin({0.5f, 0});
        rect->SetAnchorMax({0.5f, 0});
        // With a view 1000 high and itemDistance 220 the padding is 500, so entry 3 sits at 500 +
        // 660 = 1160 above the content's bottom.
        rect->SetAnchoredPosition({0, padding + itemDistance * static_cast<float>(i)});
    }
    engine::RectTransform* area = content.get();
    if (area == nullptr) return;
    const float count = static_cast<float>(items.size());
    // Ten entries have nine gaps: 2 * 500 + 220 * 9 = 2980. The max keeps an empty list from
    // subtracting a gap.
    area->SetSizeDelta({area->sizeDelta().x, 2 * padding + itemDistance * std::max(0.0f, count - 1)});

    const IslandManager* islands = IslandManager::Ins();
    const IslandData* standing = islands != nullptr ? islands->StandingLand() : nullptr;
    const int index = standing != nullptr ? worlds->GetLandIndex(standing) : 0;
    // Moving the content down by the land's own offset leaves just the padding below it: entry 3
    // goes from 1160 to 500, the middle of a 1000 high view.
    area->SetAnchoredPosition({area->anchoredPosition().x, -itemDistance * static_cast<float>(index)});
}

float MapGUI::EdgePadding() const {
    const engine::RectTransform* area = content.get();
    const auto* view = area != nullptr ? engine::ObjectCast<engine::RectTransform>(area->parent()) : nullptr;
    const float half = view != nullptr ? view->rect().height * 0.5f : 0;
    // Half a gap is the least padding, used when the content has no parent rectangle or the view
    // is very low.
    return std::max(itemDistance * 0.5f, half);
}

void MapGUI::Reflect(engine::Reflector& r) {
    BasePauseGUI::Reflect(r);
    r.Field("mapItems", mapItems);
    r.Field("content", content);
    r.Field("itemDistance", itemDistance);
}
