/*
 * Keeps a record's unlock and owned flags in the preferences and spreads ownership along its
 * links. Own unlocks the record, runs the cascade through UnlockNextFeatures, saves the owned flag
 * and then raises OnOwned. The cascade calls Own on linked records, so it runs depth first, and
 * the file-level stack of running records, shared by all instances, stops it from looping.
 */
#include "kiln/datas/LockedFeatureData.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "kiln/datas/PlayerPrefsExtension.h"

namespace KilnExtension {

namespace {

// Records whose Own is running, outermost first: a link back to one of them would recurse
// without end, so the cascade skips it.
std::vector<const LockedFeatureData*> owning;

}  // namespace

bool LockedFeatureData::IsOwned() const {
    return PlayerPrefsExtension::GetBool(OWNED_KEY(), DefaultOwned);
}

void LockedFeatureData::SetIsOwned(bool value) {
    PlayerPrefsExtension::SetBool(OWNED_KEY(), value);
}

bool LockedFeatureData::IsUnlocked() const {
    return PlayerPrefsExtension::GetBool(UNLOCK_KEY(), DefaultUnlocked);
}

void LockedFeatureData::SetIsUnlocked(bool value) {
    PlayerPrefsExtension::SetBool(UNLOCK_KEY(), value);
}

void LockedFeatureData::Unlock() {
    SetIsUnlocked(true);
    OnUnlocked.Invoke(ID);
}

void LockedFeatureData::Lock() {
    SetIsUnlocked(DefaultUnlocked);
}

void LockedFeatureData::Own(const std::string& placement) {
    // Pushed before the cascade so that linked records can see this one is still running. With A
    // owning B and B linking back to A, B skips A, finishes, and then A finishes.
    owning.push_back(this);
    if (!IsUnlocked()) Unlock();
    UnlockNextFeatures();
    SetIsOwned(true);
    // Popped before the event, so a handler that calls Own on this record again is not taken for a
    // cycle.
    owning.pop_back();
    OnOwned.Invoke(ID);
}

void LockedFeatureData::UnlockNextFeatures() {
    for (const auto& link : FeaturesToUnlock) {
        // Raises OnUnlocked even for a feature that is already unlocked, unlike Own, which checks
        // first.
        if (LockedFeatureData* feature = link.get()) feature->Unlock();
    }
    for (const auto& link : FeaturesToOwn) {
        LockedFeatureData* feature = link.get();
        if (feature == nullptr) continue;
        if (std::find(owning.begin(), owning.end(), feature) != owning.end()) {
            engine::Debug::LogError("[LockedFeatureData] \"" + ID + "\" links back to \"" + feature->ID +
                                    "\" in FeaturesToOwn (a cycle); the link is skipped");
            continue;
        }
        feature->Own("");
    }
}

void LockedFeatureData::Reflect(engine::Reflector& r) {
    BaseData::Reflect(r);
    r.Field("DefaultUnlocked", DefaultUnlocked);
    r.Field("DefaultOwned", DefaultOwned);
    r.Field("FeaturesToUnlock", FeaturesToUnlock);
    r.Field("FeaturesToOwn", FeaturesToOwn);
}

}  // namespace KilnExtension
