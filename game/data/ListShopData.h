// A shop catalogue and its saved item in use ("using_item_" + the catalogue's ID).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/data/ShopData.h"
#include "kiln/datas/ListBaseData.h"

class ListShopData : public ListBaseData<ShopData> {
public:
    // Raised by Use with the catalogue's ID and the item now in use.
    static inline engine::Event<const std::string&, ShopData*> OnChangeUsing;

    std::string usingKey() const { return "using_item_" + ID; }
    // The saved ID of the item in use, default the first item's ID (nothing is written on a read).
    std::string UsingID() const;
    void SetUsingID(const std::string& value);  // writes, raises nothing
    // The item whose ID is UsingID; the first item when none matches (none only when empty).
    ShopData* Using() const;
    // Saves the item as in use and raises OnChangeUsing. Does not check that it is owned.
    virtual void Use(ShopData* data);
    // The first item whose IsUnlocked is false; none when all are unlocked.
    ShopData* LockedSkin() const;
    // The items that are unlocked and not owned, in catalogue order.
    std::vector<ShopData*> GetCanOwnSkins() const;
};
