/*
 * Reflects the authored delay alone; the running count is left out.
 */
#include "kiln/common/FrameDelayer.h"

#include "engine/assets/Reflector.h"

namespace KilnExtension {

void FrameDelayer::Reflect(engine::Reflector& r) {
    r.Field("delayNumber", delayNumber);
}

}  // namespace KilnExtension
