#include "game/manager/DataManager.h"

#include "api/ads/RewardLedger.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/manager/PlayerPrefKeys.h"

namespace {

constexpr float DefaultSetting = LookSettings::DefaultSetting;

// A catalogue that failed to load leaves the game without it, but it goes on. A file of another
// class or a malformed one already has the loader's error line; a missing file is silent there.
void ReportMissing(const std::string& path) {
    if (engine::Resources::Exists(path)) return;
    engine::Debug::LogError("[DataManager] no catalogue at \"" + path + "\"; the game goes on without it");
}

}  // namespace

void DataManager::SetUp() {
    LookSettings::SetHolder(this);
}

float DataManager::FOVSetting() const {
    return engine::PlayerPrefs::GetFloat(PlayerPrefKeys::FOV_SETTING, DefaultSetting);
}

void DataManager::SetFOVSetting(float value) {
    engine::PlayerPrefs::SetFloat(PlayerPrefKeys::FOV_SETTING, value);
    OnChangeFOV.Invoke(value);
}

float DataManager::SensitiveSetting() const {
    return engine::PlayerPrefs::GetFloat(PlayerPrefKeys::SENSITIVE_SETTING, DefaultSetting);
}

void DataManager::SetSensitiveSetting(float value) {
    engine::PlayerPrefs::SetFloat(PlayerPrefKeys::SENSITIVE_SETTING, value);
    OnChangeSensitive.Invoke(value);
}

std::string DataManager::StandingLandID() const {
    const IslandData* first = worlds != nullptr ? worlds->FirstLand() : nullptr;
    return engine::PlayerPrefs::GetString(PlayerPrefKeys::STANDING_LAND_ID,
                                          first != nullptr ? first->ID : std::string());
}

void DataManager::SetStandingLandID(const std::string& value) {
    engine::PlayerPrefs::SetString(PlayerPrefKeys::STANDING_LAND_ID, value);
}

WorldDatas* DataManager::StandingWorld() const {
    return worlds != nullptr ? worlds->FindWorld(StandingLandID()) : nullptr;
}

int DataManager::GetStandingLandIndex() const {
    return worlds != nullptr ? worlds->GetIndex(StandingLandID()) : 0;
}

void DataManager::OnChangeUsing(const std::string& id, ShopData* data) {
    if (skins == nullptr || id != skins->ID) return;
    OnChangeUsingSkin.Invoke(dynamic_cast<SkinData*>(data));
}

void DataManager::Start() {
    // The static event outlives this component (a later scene, a test), so the handler holds a
    // weak reference and does nothing once the manager is gone.
    engine::Ref<DataManager> self = this;
    ListShopData::OnChangeUsing.Subscribe([self](const std::string& id, ShopData* data) {
        if (DataManager* manager = self.get()) manager->OnChangeUsing(id, data);
    });
    StartRoutine(IELoadDatas());
}

engine::Routine DataManager::IELoadDatas() {
    isLoaded = false;
    const std::string skinsPath = std::string(CatalogueRoot) + "/Skins";
    auto skinsRequest = engine::Resources::LoadAsync<ListShopData>(skinsPath);
    co_await skinsRequest;
    skins = skinsRequest->GetAsset<ListShopData>();
    if (skins == nullptr) ReportMissing(skinsPath);
    // Skins earned with a rewarded video are paid through the reward ledger ("<source>|<id>"), so
    // one earned just before a crash is owned at the next start, and never twice.
    engine::Ref<DataManager> self = this;
    API::Ads::RewardLedger::SetPayer(SkinRewardKind, [self](const std::string& what, const std::string&) {
        DataManager* manager = self.get();
        if (manager == nullptr || manager->skins == nullptr) return false;
        const std::size_t bar = what.find('|');
        const std::string source = bar == std::string::npos ? "" : what.substr(0, bar);
        const std::string id = bar == std::string::npos ? what : what.substr(bar + 1);
        ShopData* skin = manager->skins->GetData(id);
        if (skin == nullptr) {
            engine::Debug::LogError("[DataManager] The earned skin \"" + id + "\" is not in the catalogue");
            return false;
        }
        skin->Own(source);
        return true;
    });

    const std::string worldsPath = std::string(CatalogueRoot) + "/Worlds";
    auto worldsRequest = engine::Resources::LoadAsync<ListWorldData>(worldsPath);
    co_await worldsRequest;
    worlds = worldsRequest->GetAsset<ListWorldData>();
    if (worlds == nullptr) ReportMissing(worldsPath);

    isLoaded = true;
}
