// The connectivity watcher: probes a public web page over and over and shows its panel while the
// probe fails to connect.
//
// The probe address is a setting, never built in: "ProbeUrl" in <settings folder>/Connectivity.json
// (engine::Services::settingsFolder()), overridden by the environment variable
// SKYHOP_CONNECTIVITY_PROBE_URL; "TimeoutSeconds" bounds one probe, so a probe that hangs counts
// as no connection instead of stopping the watcher.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class WebRequest;
class WebRequestAsyncOperation;
}  // namespace engine

namespace KilnExtension::GUI {

class NoInternetGUI : public engine::Behaviour {
public:
    static constexpr const char* SETTINGS_SERVICE = "Connectivity";
    static constexpr const char* PROBE_URL_KEY = "ProbeUrl";
    static constexpr const char* PROBE_URL_ENV = "SKYHOP_CONNECTIVITY_PROBE_URL";
    static constexpr const char* TIMEOUT_KEY = "TimeoutSeconds";
    static constexpr float FIRST_PROBE_AFTER = 5.5f;  // game time from Start to the first probe [s]

    engine::Ref<engine::GameObject> popup;  // the panel shown without connection
    float timeDelay = 1;                    // least game time a probe takes [s], >= 0
    bool isRequesting = false;              // a probe is running

    // Hides the popup and reads the settings.
    void Start() override;
    // Starts a probe when none runs and FIRST_PROBE_AFTER seconds have passed since Start.
    void Update() override;
    // Stops a running probe and drops its request, so the watcher probes afresh once it is back
    // (a disabled behaviour would otherwise keep a routine going that Update no longer tracks).
    void OnDisable() override;

    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine IECheckInternet();

    std::string probeUrl;
    double timeoutSeconds = 10;
    float startTime = 0;
    // Kept from probe to probe and sent again, so a probe allocates nothing once warm.
    std::shared_ptr<engine::WebRequest> request;
    std::shared_ptr<engine::WebRequestAsyncOperation> operation;
    engine::RoutineHandle probe;
};

}  // namespace KilnExtension::GUI
