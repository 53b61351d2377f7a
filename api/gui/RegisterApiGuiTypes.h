// Registration of the publishing services' screens with the engine's type registry.
#pragma once

namespace API {

// Registers LoadingGUI. Safe to call more than once.
void RegisterApiGuiTypes();

}  // namespace API
