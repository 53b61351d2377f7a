// Keeps the headless game off public hosts: its connectivity probe reads a local file unless
// the environment names another address.
#pragma once

#include <string>

namespace skyhop {

// Points the connectivity watcher at the content folder's own settings file (file://), unless
// SKYHOP_CONNECTIVITY_PROBE_URL is already set. Call before the game scene loads.
void UseLocalConnectivityProbe(const std::string& contentDir);

}  // namespace skyhop
