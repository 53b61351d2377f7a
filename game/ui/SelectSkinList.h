// The skin shop's list: one SkinItem per skin of the catalogue, in catalogue order.
#pragma once

#include "game/data/ShopData.h"
#include "game/ui/SkinItem.h"
#include "kiln/gui/ListItemView.h"

class SelectSkinList : public KilnExtension::GUI::ListItemView<SkinItem, ShopData> {};
