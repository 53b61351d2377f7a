/*
 * Ties a shop item to its catalogue and its saved progress. Use goes through Manager, which may
 * load the catalogue, and IsUsing compares the item's ID with the one the catalogue has saved.
 */
#include "game/data/ShopData.h"

#include "api/logevent/FirebaseLogger.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/ListShopData.h"

void ShopData::Use() {
    // The local shared_ptr keeps the catalogue alive during the call, as the item holds only a
    // weak handle.
    if (std::shared_ptr<ListShopData> manager = Manager.get()) {
        manager->Use(this);
    } else {
        engine::Debug::LogError("[ShopData] \"" + ID + "\" has no Manager catalogue; it cannot be put on");
    }
}

bool ShopData::IsUsing() const {
    std::shared_ptr<ListShopData> manager = Manager.get();
    // With nothing saved, UsingID gives the first item's ID, so that item reads as in use.
    return manager != nullptr && ID == manager->UsingID();
}

void ShopData::Own(const std::string& placement) {
    // The base step runs before Use, so OnChangeUsing is raised after it.
    LockedFeatureData::Own(placement);
    API::LogEvent::FirebaseLogger::LogEvent("own", API::LogEvent::Parameter("id", ID));
    Use();
}

int ShopData::UnlockProgress() const {
    return engine::PlayerPrefs::GetInt(progressKey(), 0);
}

void ShopData::SetUnlockProgress(int value) {
    engine::PlayerPrefs::SetInt(progressKey(), value);
}

float ShopData::UnlockPercent() const {
    if (TotalUnlockProgress <= 0) return 1.0f;
    // Without the casts, integer division would turn 3 steps of 4 into 0 instead of 0.75.
    return static_cast<float>(UnlockProgress()) / static_cast<float>(TotalUnlockProgress);
}

void ShopData::Reflect(engine::Reflector& r) {
    LockedFeatureData::Reflect(r);
    r.Field("Manager", Manager);
    r.Field("BuyType", BuyType);
    r.Field("Price", Price);
    r.Field("TotalUnlockProgress", TotalUnlockProgress);
}
