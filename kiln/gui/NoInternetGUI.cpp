/*
 * Runs one connectivity probe at a time and shows or hides the panel by its result. Start reads
 * the settings, Update launches the probe routine, and the routine clears isRequesting at its end,
 * which lets a later Update launch the next. OnDisable resets the same state when a probe is cut
 * short.
 */
#include "kiln/gui/NoInternetGUI.h"

#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"

namespace KilnExtension::GUI {

namespace {

engine::ServiceSettings LoadSettings() {
    return engine::ServiceSettings::Load(engine::Services::settingsFolder(), NoInternetGUI::SETTINGS_SERVICE);
}

}  // namespace

void NoInternetGUI::Start() {
    if (popup) popup->SetActive(false);
    const engine::ServiceSettings settings = LoadSettings();
    probeUrl = settings.GetString(PROBE_URL_KEY, "", PROBE_URL_ENV);
    timeoutSeconds = settings.GetDouble(TIMEOUT_KEY, 10);
    // A negative timeout falls back to 10; zero is passed on unchanged.
    if (timeoutSeconds < 0) timeoutSeconds = 10;
    if (probeUrl.empty())
        engine::Debug::LogError(std::string("[Kiln Extension] NoInternetGUI: no \"") + PROBE_URL_KEY +
                                "\" in " + SETTINGS_SERVICE + " settings; connectivity is not watched");
    startTime = engine::Time::time();
    request.reset();  // made for the address read here at the first probe
    operation.reset();
}

void NoInternetGUI::Update() {
    if (isRequesting || probeUrl.empty()) return;
    // startTime is not moved after a probe, so this holds back the first one only: started at 2 s,
    // probing begins once game time reaches 7.5 s.
    if (engine::Time::time() - startTime < FIRST_PROBE_AFTER) return;
    isRequesting = true;
    probe = StartRoutine(IECheckInternet());
}

void NoInternetGUI::OnDisable() {
    StopRoutine(probe);
    probe = {};
    // The stopped routine can no longer clear this itself, and Update would stay blocked.
    isRequesting = false;
    std::shared_ptr<engine::WebRequest> running = std::move(request);
    request.reset();
    operation.reset();
    if (running) running->Abort();
}

engine::Routine NoInternetGUI::IECheckInternet() {
    // The platform layer knows when the device is offline: that is a failed probe without traffic.
    const bool offline =
        engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
    bool sent = false;
    if (!offline) {
        // A new request is made when there is none yet or the kept one refuses reuse.
        if (!request || !request->Reuse()) request = engine::WebRequest::Get(probeUrl);
        request->SetTimeout(timeoutSeconds);
        operation = request->SendWebRequest();
        sent = operation != nullptr;
    }
    co_await engine::WaitForSeconds(timeDelay);
    if (sent) co_await operation;
    // The order of the tests matters: a device offline at its first probe has no request to ask
    // for a result. Any result other than ConnectionError counts as connected.
    const bool noConnection =
        offline || !sent || request->result() == engine::WebRequest::Result::ConnectionError;
    isRequesting = false;
    if (popup) popup->SetActive(noConnection);
}

void NoInternetGUI::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("popup", popup);
    r.Field("timeDelay", timeDelay);
}

}  // namespace KilnExtension::GUI
