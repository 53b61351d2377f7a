/*
 * Places a displayed row by its index and exposes the row height to the reflector.
 */
#include "npbot/gui/ListRankItem.h"

#include "engine/assets/Reflector.h"
#include "engine/ui/RectTransform.h"

namespace NPBot {

void ListRankItem::OnItemDisplayed(RankItem* item, int index) {
    // Canvas y grows upward, so rows go negative: index 2 at 40 units lies at -80.
    const float y = -rowHeight * static_cast<float>(index);
    if (auto* rect = engine::ObjectCast<engine::RectTransform>(item->transform()))
        rect->SetAnchoredPosition(engine::Vector2(rect->anchoredPosition().x, y));
    else
        item->transform()->SetLocalPosition(engine::Vector3(0, y, 0));
}

void ListRankItem::Reflect(engine::Reflector& r) {
    KilnExtension::GUI::ListItemView<RankItem, ProfileData>::Reflect(r);
    r.Field("rowHeight", rowHeight);
}

}  // namespace NPBot
