/*
 * Ties three component classes to the strings they are registered under. The strings are separate
 * from the class names, so renaming a class leaves its registered name unchanged.
 */
#include "kiln/animations/RegisterKilnAnimationTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/animations/ButtonScale.h"
#include "kiln/animations/SingleAnimation.h"
#include "kiln/animations/SpringAnimation.h"

namespace KilnExtension {

void RegisterKilnAnimationTypes() {
    engine::TypeRegistry::Register<Animation::SingleAnimation>("SingleAnimation");
    engine::TypeRegistry::Register<Animation::SpringAnimation>("SpringAnimation");
    engine::TypeRegistry::Register<Animation::ButtonScale>("ButtonScale");
}

}  // namespace KilnExtension
