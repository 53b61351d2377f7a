// Lists the screen classes that can be opened by name.
#pragma once

#include <string>
#include <vector>

namespace KilnExtension::GUI {

class BaseGUIExtension {
public:
    // The names of every registered, creatable screen class (derived from BaseGUI), sorted.
    static std::vector<std::string> AllImplements();
};

}  // namespace KilnExtension::GUI
