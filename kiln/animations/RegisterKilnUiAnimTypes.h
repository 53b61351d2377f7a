// Registration of the toolkit's UI animation kit with the engine's type registry.
#pragma once

namespace KilnExtension {

// Registers the looping animations, "BGLoop", "Timer", "GetPointBar", "JumpIcon",
// "ImageFillFollow", "AutoMatchCanvas" and "AnimationEventTrigger". Safe to call more than once.
void RegisterKilnUiAnimTypes();

}  // namespace KilnExtension
