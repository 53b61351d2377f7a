// Filters over lists of shop items.
#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "game/data/ShopData.h"

class ShopDataExtension {
public:
    // The items whose IsOwned is false, in order.
    static std::vector<ShopData*> LockedDatas(const std::vector<ShopData*>& list);
    static std::vector<ShopData*> LockedDatas(const std::vector<engine::AssetRef<ShopData>>& list);
};
