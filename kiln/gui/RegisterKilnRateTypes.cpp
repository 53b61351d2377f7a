/*
 * Binds four GUI components to their names in the type registry. RegisterKilnGuiTypes calls this
 * on each of its runs, so a caller of that function needs no separate call.
 */
#include "kiln/gui/RegisterKilnRateTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/gui/NoInternetGUI.h"
#include "kiln/gui/RateGUI.h"
#include "kiln/gui/RateStar.h"
#include "kiln/gui/ToggleAlphaGroup.h"

namespace KilnExtension {

void RegisterKilnRateTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<GUI::RateGUI>("RateGUI");
    TypeRegistry::Register<GUI::RateStar>("RateStar");
    TypeRegistry::Register<GUI::NoInternetGUI>("NoInternetGUI");
    TypeRegistry::Register<GUI::ToggleAlphaGroup>("ToggleAlphaGroup");
}

}  // namespace KilnExtension
