// Loads the skin and world catalogues at start and holds the player's settings (field of view,
// look sensitivity) and the land the player stands on, all read from the preferences at access.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/data/ListShopData.h"
#include "game/data/ListWorldData.h"
#include "game/data/LookSettings.h"
#include "game/data/SkinData.h"
#include "kiln/common/Singleton.h"

class DataManager : public KilnExtension::Singleton<DataManager>, public LookSettings::Holder {
public:
    // The reward-ledger kind of skins earned with a video; what = "<source>|<skin id>".
    static constexpr const char* SkinRewardKind = "skin";

    // The catalogues are CatalogueRoot + "/Skins" (a ListShopData) and + "/Worlds" (a ListWorldData).
    static constexpr const char* CatalogueRoot = "Datas/_List";

    // Raised at every write of FOVSetting / SensitiveSetting. The events live with the settings'
    // readers below this module (game/data/LookSettings.h); these are their names here.
    static inline engine::Event<float>& OnChangeFOV = LookSettings::OnChangeFOV;
    static inline engine::Event<float>& OnChangeSensitive = LookSettings::OnChangeSensitive;
    // Raised when the skin catalogue's item in use changes (null when the item is not a skin).
    static inline engine::Event<SkinData*> OnChangeUsingSkin;

    // None until loaded, and none when the asset is missing or of another class.
    ListShopData* Skins() const { return skins.get(); }
    ListWorldData* Worlds() const { return worlds.get(); }
    // Both loads have finished (whatever they found).
    bool IsLoaded() const { return isLoaded; }

    float FOVSetting() const override;  // 0..1, default 0.5
    void SetFOVSetting(float value);
    float SensitiveSetting() const override;  // 0..1, default 0.5
    void SetSensitiveSetting(float value);

    // The saved ID of the standing land; default the first land of the first world ("" without
    // a world catalogue). The setter writes and raises nothing.
    std::string StandingLandID() const;
    void SetStandingLandID(const std::string& value);
    // The world that holds the standing land (the first world for an unknown ID; none without a
    // world catalogue).
    WorldDatas* StandingWorld() const;
    // The standing land's stage; 0 for an unknown ID.
    int GetStandingLandIndex() const;

    // Passes a shop catalogue's change of the item in use on as OnChangeUsingSkin when the
    // catalogue is Skins.
    void OnChangeUsing(const std::string& id, ShopData* data);

    void Start() override;
    engine::Routine IELoadDatas();

protected:
    void SetUp() override;  // answers LookSettings' reads from now on

private:
    std::shared_ptr<ListShopData> skins;
    std::shared_ptr<ListWorldData> worlds;
    bool isLoaded = false;
};
