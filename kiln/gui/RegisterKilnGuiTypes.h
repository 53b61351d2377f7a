// Registration of the screen framework's classes with the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers the screen bases, the controller and the open/close animation classes; sets the
// rating popup of GameExtensions to open "RateGUI" (unless the app has set one); resets the
// popup count with the loop. Safe to call more than once.
void RegisterKilnGuiTypes();

}  // namespace KilnExtension
