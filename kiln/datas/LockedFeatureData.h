// A record that can be unlocked and owned (lands, skins). Both flags live in the preferences
// under "FEATURE_UNLOCKED_" + ID and "FEATURE_OWNED_" + ID; owning cascades to linked records.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "kiln/datas/BaseData.h"

namespace KilnExtension {

class LockedFeatureData : public BaseData {
public:
    bool DefaultUnlocked = false;  // unlock state when nothing is saved
    bool DefaultOwned = false;     // owned state when nothing is saved
    // Unlocked when this record is owned, in list order.
    std::vector<engine::AssetRef<LockedFeatureData>> FeaturesToUnlock;
    // Owned (through the overridable Own) when this record is owned, in list order. The links
    // must not form a cycle; a link back to a record whose Own is still running is skipped
    // with an error line.
    std::vector<engine::AssetRef<LockedFeatureData>> FeaturesToOwn;

    // Raised with the record's ID after it becomes owned / at every Unlock.
    static inline engine::Event<const std::string&> OnOwned;
    static inline engine::Event<const std::string&> OnUnlocked;

    std::string OWNED_KEY() const { return "FEATURE_OWNED_" + ID; }
    std::string UNLOCK_KEY() const { return "FEATURE_UNLOCKED_" + ID; }

    // The flags as saved, with the record's defaults. The setters write the flag only: no
    // event, no cascade.
    bool IsOwned() const;
    void SetIsOwned(bool value);
    bool IsUnlocked() const;
    void SetIsUnlocked(bool value);

    // Writes the unlock flag and raises OnUnlocked, also when already unlocked.
    void Unlock();
    // Writes DefaultUnlocked at the unlock key; the owned flag and the events are untouched.
    void Lock();
    // Unlocks (if locked), runs the links (UnlockNextFeatures), writes the owned flag and
    // raises OnOwned: every linked record has raised its events before this one does.
    // `placement` says where the item was obtained; the base record does not keep it.
    virtual void Own(const std::string& placement);
    void UnlockNextFeatures();

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension

using LockedFeatureData = KilnExtension::LockedFeatureData;
