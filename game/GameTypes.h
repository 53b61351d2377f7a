// Registers every module's component and data-asset classes, so authored scenes and templates
// can name any class of the build. The app and the tests that load the real content call it.
#pragma once

void RegisterAllGameTypes();
