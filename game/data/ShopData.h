// An item of a shop catalogue: unlockable and ownable (LockedFeatureData), put on through its
// catalogue, with a saved unlock progress counted in steps.
#pragma once

#include <string>

#include "game/data/BuyType.h"
#include "game/data/CatalogueRef.h"
#include "kiln/datas/LockedFeatureData.h"

class ListShopData;

class ShopData : public LockedFeatureData {
public:
    CatalogueRef<ListShopData> Manager;   // the catalogue that holds the item; set on every item
    ::BuyType BuyType = ::BuyType::Coin;  // carried, not read by the game
    int Price = 0;                        // carried, not read by the game
    int TotalUnlockProgress = 1;          // progress steps after which the item can be unlocked, > 0

    // Puts the item on: Manager.Use(this).
    void Use();
    bool IsUsing() const;

    // The base Own (unlock, cascades, owned flag, OnOwned), then the item is put on at once.
    void Own(const std::string& placement) override;

    std::string progressKey() const { return "get_skin_progress_" + ID; }
    int UnlockProgress() const;  // saved steps, default 0
    void SetUnlockProgress(int value);
    // UnlockProgress / TotalUnlockProgress, not clamped (1.4 for 7 steps of 5). A record
    // authored with no steps (TotalUnlockProgress <= 0) reads as complete.
    float UnlockPercent() const;
    bool CanUnlock() const { return UnlockProgress() >= TotalUnlockProgress; }

    void Reflect(engine::Reflector& r) override;

protected:
    // Only concrete kinds of item (skins) exist as assets.
    ShopData() = default;
};
