// The ranking list: one RankItem per profile, in ranking order.
#pragma once

#include "kiln/gui/ListItemView.h"
#include "npbot/bot/ProfileData.h"
#include "npbot/gui/RankItem.h"

namespace NPBot {

class ListRankItem : public KilnExtension::GUI::ListItemView<RankItem, ProfileData> {};

}  // namespace NPBot
