// The ranking list: one RankItem per profile, in ranking order, stacked downward row by row.
#pragma once

#include "kiln/gui/ListItemView.h"
#include "npbot/bot/ProfileData.h"
#include "npbot/gui/RankItem.h"

namespace NPBot {

// The interface has no layout groups, so the list stacks its rows itself.
class ListRankItem : public KilnExtension::GUI::ListItemView<RankItem, ProfileData> {
public:
    float rowHeight = 40;  // [canvas units] from one row's top to the next

    void Reflect(engine::Reflector& r) override;

protected:
    void OnItemDisplayed(RankItem* item, int index) override;
};

}  // namespace NPBot
