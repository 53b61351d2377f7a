/*
 * Both overloads copy the items not yet owned into a new list and leave out null entries. An
 * unlocked item that is not owned still counts as locked here.
 */
#include "game/data/ShopDataExtension.h"

std::vector<ShopData*> ShopDataExtension::LockedDatas(const std::vector<ShopData*>& list) {
    std::vector<ShopData*> locked;
    for (ShopData* item : list) {
        if (item != nullptr && !item->IsOwned()) locked.push_back(item);
    }
    return locked;
}

std::vector<ShopData*> ShopDataExtension::LockedDatas(const std::vector<engine::AssetRef<ShopData>>& list) {
    std::vector<ShopData*> locked;
    for (const auto& ref : list) {
        ShopData* item = ref.get();
        if (item != nullptr && !item->IsOwned()) locked.push_back(item);
    }
    return locked;
}
