/*
 * Fills the skin shop at each opening and arranges the items in a centred grid. Open checks the
 * list and the catalogue, lets the list show the skins, and only then calls LayOut, which needs
 * the list set and its items in place. Positions are item centres measured from the parent's top
 * centre, so y is negative downward.
 */
#include "game/ui/SkinShopGUI.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/manager/DataManager.h"

void SkinShopGUI::Open() {
    BasePauseGUI::Open();
    SelectSkinList* skins = list.get();
    if (skins == nullptr) {
        engine::Debug::LogError("[SkinShopGUI] no list is set");
        return;
    }
    const DataManager* data = DataManager::Ins();
    const ListShopData* catalogue = data != nullptr ? data->Skins() : nullptr;
    if (catalogue == nullptr) {
        engine::Debug::LogError("[SkinShopGUI] the skin catalogue is not loaded");
        return;
    }
    skins->Display(catalogue->Datas);
    LayOut();
}

void SkinShopGUI::LayOut() {
    const auto& items = list->UsingItems();
    // A column count below 1 is taken as 1, which keeps the divisions below from dividing by zero.
    const int perRow = columns < 1 ? 1 : columns;
    const int count = static_cast<int>(items.size());
    // Rounds up: 7 items at 3 per row give (7 + 2) / 3 = 3 rows.
    const int rows = (count + perRow - 1) / perRow;
    for (int i = 0; i < count; ++i) {
        auto* rect = items[i] ? items[i]->GetComponent<engine::RectTransform>() : nullptr;
        if (rect == nullptr) continue;
        // Named after its skin, so a scene path ("Content/skin_ninja") reaches one item.
        if (items[i]->HoldingData) items[i]->gameObject()->SetName(items[i]->HoldingData->ID);
        const int row = i / perRow, column = i % perRow;
        // The last row may be short and is centred by its own count: of 7 items, row 2 holds 7 - 6
        // = 1.
        const int inRow = row == rows - 1 ? count - row * perRow : perRow;
        // With cells 300 wide and spacing 30, a full row of three lies at x = -330, 0 and 330, and
        // a single item at 0.
        const float x = (column - (inRow - 1) * 0.5f) * (cellSize.x + spacing.x);
        // Half a cell is added to reach the centre: row 1 with cells 380 high lies at -(410 + 190)
        // = -600.
        const float y = -(row * (cellSize.y + spacing.y) + cellSize.y * 0.5f);
        rect->SetAnchorMin({0.5f, 1});
        rect->SetAnchorMax({0.5f, 1});
        rect->SetSizeDelta(cellSize);
        rect->SetAnchoredPosition({x, y});
    }
    // A parent that scrolls grows with the rows.
    if (auto* parent = engine::ObjectCast<engine::RectTransform>(
            items.empty() || !items[0] ? nullptr : items[0]->transform()->parent())) {
        // Spacing counts only between rows: three rows take 3 * 380 + 2 * 30 = 1200. With no items
        // there is no parent to find, and its size stays as it was.
        const float height = rows * cellSize.y + (rows > 0 ? (rows - 1) * spacing.y : 0);
        parent->SetSizeDelta({parent->sizeDelta().x, height});
    }
}

void SkinShopGUI::Reflect(engine::Reflector& r) {
    BasePauseGUI::Reflect(r);
    r.Field("list", list);
    r.Field("columns", columns);
    r.Field("cellSize", cellSize);
    r.Field("spacing", spacing);
}
