// Registration of the ad components with the engine's type registry.
#pragma once

namespace API::Ads {

// Registers "AdManager". Safe to call more than once.
void RegisterAdsTypes();

}  // namespace API::Ads
