// The UI module's entry for the app: registers its component and asset classes by name and
// installs its loop hooks (canvas layout, pointer routing, transitions).
#pragma once

namespace engine {

// Safe to call more than once. Also installs engine/input's hooks.
void RegisterUiTypes();
// Only the loop hooks (called by RegisterUiTypes and by the first EventSystem or Canvas).
void InstallUiHooks();

}  // namespace engine
