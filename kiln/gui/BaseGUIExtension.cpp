/*
 * Asks the type registry for the names of the classes derived from BaseGUI.
 */
#include "kiln/gui/BaseGUIExtension.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/gui/BaseGUI.h"

namespace KilnExtension::GUI {

std::vector<std::string> BaseGUIExtension::AllImplements() {
    return engine::TypeRegistry::NamesDerivedFrom<BaseGUI>();
}

}  // namespace KilnExtension::GUI
