// The ad manager as tests wake it: test unit ids for every ad kind, the editor values a test
// sets, then woken. Shared by the publishing tests and the game test world.
#pragma once

#include <functional>

#include "api/ads/AdManager.h"
#include "engine/core/GameObject.h"

namespace testsupport {

// An ad manager woken with the given editor values (set before its Awake, as authored).
inline API::Ads::AdManager* MakeAdManager(const std::function<void(API::Ads::AdManager&)>& edit = {}) {
    auto* go = engine::GameObject::Create("Ad Manager");
    go->SetActive(false);
    auto* m = go->AddComponent<API::Ads::AdManager>();
    auto& ids = m->AndroidConfigs.Applovin;
    ids.InterID = "inter";
    ids.RewardedID = "rv";
    ids.BannerID = "banner";
    ids.AppOpenAdsID = "aoa";
    if (edit) edit(*m);
    go->SetActive(true);
    return m;
}

}  // namespace testsupport
