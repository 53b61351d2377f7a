// The access point to the platform services: owns the default implementations (created on first
// use from the settings folder and the save folder) and lets the app or a test install others.
//
//     Services::Configure(Application::dataPath() + "/Settings", Application::persistentDataPath());
//     Services::Ads().InitializeSdk();
//
// Services ticks every service once per frame with the loop's real frame time (a hook after the
// routines phase, installed on first use) and resets itself when the loop resets, so each test
// starts with fresh defaults. Main thread only.
//
// Settings files (content/Settings/): RemoteConfig.json, Analytics.json, Ads.json,
// Attribution.json; the environment variables that override them are listed in
// RemoteConfigClient.h, AnalyticsClient.h, AdNetworkSimulator.h and AttributionClient.h.
#pragma once

#include <memory>
#include <string>

#include "engine/services/IAdNetwork.h"
#include "engine/services/IAnalyticsClient.h"
#include "engine/services/IAttributionClient.h"
#include "engine/services/IRemoteConfigClient.h"

namespace engine {

class Services {
public:
    // Where the defaults read their settings and keep their logs. Unset: Application::dataPath()
    // + "/Settings" and Application::persistentDataPath() at the time a default is made. Affects
    // defaults made afterwards.
    static void Configure(std::string settingsFolder, std::string saveFolder);
    static std::string settingsFolder();
    static std::string saveFolder();

    static IRemoteConfigClient& RemoteConfig();
    static IAnalyticsClient& Analytics();
    static IAdNetwork& Ads();
    static IAttributionClient& Attribution();

    // Replaces a service (null: back to the default on next use). The previous one is destroyed.
    static void Install(std::shared_ptr<IRemoteConfigClient> client);
    static void Install(std::shared_ptr<IAnalyticsClient> client);
    static void Install(std::shared_ptr<IAdNetwork> network);
    static void Install(std::shared_ptr<IAttributionClient> client);

    // Every service made or installed so far, once; Services' own hook calls it each frame.
    static void Tick(double unscaledDeltaSeconds);
    // Flushes and destroys every service and forgets Configure; the next use makes defaults again.
    static void Reset();
};

}  // namespace engine
