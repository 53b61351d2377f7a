// The world map's list: one MapItem per land of every world, in stage order.
#pragma once

#include "game/data/IslandData.h"
#include "game/ui/MapItem.h"
#include "kiln/gui/ListItemView.h"

class ListLandItem : public KilnExtension::GUI::ListItemView<MapItem, IslandData> {};
