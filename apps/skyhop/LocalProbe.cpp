/*
 * Points the connectivity probe at the settings file inside the content folder through an
 * environment variable, which the probe finds only if this runs before it looks.
 */
#include "apps/skyhop/LocalProbe.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Debug.h"
#include "kiln/gui/NoInternetGUI.h"

namespace skyhop {

void UseLocalConnectivityProbe(const std::string& contentDir) {
    const char* env = KilnExtension::GUI::NoInternetGUI::PROBE_URL_ENV;
    // A value already in the environment wins, even an empty one.
    if (std::getenv(env) != nullptr) return;
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(
        std::filesystem::path(contentDir) / "Settings" /
            (std::string(KilnExtension::GUI::NoInternetGUI::SETTINGS_SERVICE) + ".json"),
        ec);
    if (ec) return;  // the watcher keeps its setting; nothing else depends on this
    const std::string address = "file://" + file.lexically_normal().string();
    ::setenv(env, address.c_str(), 0);
    engine::Debug::Log("Headless run: the connectivity probe reads " + address);
}

}  // namespace skyhop
