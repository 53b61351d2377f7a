/*
 * Defines the pure virtual destructor, which derived destructors still call.
 */
#include "kiln/animations/SingleAnimation.h"

namespace KilnExtension::Animation {

SingleAnimation::~SingleAnimation() = default;

}  // namespace KilnExtension::Animation
