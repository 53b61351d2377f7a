/*
 * Ties the name "AdManager" to its class in the engine's type registry.
 */
#include "api/ads/RegisterAdsTypes.h"

#include "api/ads/AdManager.h"
#include "engine/assets/TypeRegistry.h"

namespace API::Ads {

void RegisterAdsTypes() {
    engine::TypeRegistry::Register<AdManager>("AdManager");
}

}  // namespace API::Ads
