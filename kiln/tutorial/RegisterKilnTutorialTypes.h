// Registration of the tutorial module's classes by name, for templates and data assets.
#pragma once

namespace KilnExtension {

void RegisterKilnTutorialTypes();

}  // namespace KilnExtension
