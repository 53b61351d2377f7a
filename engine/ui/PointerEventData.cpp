/*
 * Records a new press while remembering the previous one.
 */
#include "engine/ui/PointerEventData.h"

namespace engine {

void PointerEventData::SetPointerPress(GameObject* object) {
    // Repeating the current object leaves lastPress as it was.
    if (pressObject.get() == object) return;
    lastPressObject = pressObject;
    pressObject = object;
}

}  // namespace engine
