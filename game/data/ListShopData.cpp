/*
 * Keeps the item in use as an ID in PlayerPrefs and resolves it to a record at each read. Use
 * saves the ID before it raises OnChangeUsing, so a listener that reads UsingID gets the new
 * choice. The searches skip missing references.
 */
#include "game/data/ListShopData.h"

#include "engine/storage/PlayerPrefs.h"

namespace {

// A missing first entry does not hide the items after it.
ShopData* FirstItem(const std::vector<engine::AssetRef<ShopData>>& items) {
    for (const auto& item : items) {
        if (ShopData* data = item.get()) return data;
    }
    return nullptr;
}

}  // namespace

std::string ListShopData::UsingID() const {
    const ShopData* first = FirstItem(Datas);
    return engine::PlayerPrefs::GetString(usingKey(), first != nullptr ? first->ID : std::string());
}

void ListShopData::SetUsingID(const std::string& value) {
    engine::PlayerPrefs::SetString(usingKey(), value);
}

ShopData* ListShopData::Using() const {
    // A saved ID that matches no item falls through to the first item; the stored value is left as
    // it is.
    if (ShopData* item = GetData(UsingID())) return item;
    return FirstItem(Datas);
}

void ListShopData::Use(ShopData* data) {
    if (data == nullptr) return;
    SetUsingID(data->ID);
    OnChangeUsing.Invoke(ID, data);
}

ShopData* ListShopData::LockedSkin() const {
    for (const auto& item : Datas) {
        ShopData* data = item.get();
        if (data != nullptr && !data->IsUnlocked()) return data;
    }
    return nullptr;
}

std::vector<ShopData*> ListShopData::GetCanOwnSkins() const {
    std::vector<ShopData*> items;
    for (const auto& item : Datas) {
        ShopData* data = item.get();
        if (data != nullptr && data->IsUnlocked() && !data->IsOwned()) items.push_back(data);
    }
    return items;
}
