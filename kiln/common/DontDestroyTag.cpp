/*
 * Marks the topmost object of the hierarchy as persistent when the component wakes.
 */
#include "kiln/common/DontDestroyTag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace KilnExtension {

void DontDestroyTag::Awake() {
    engine::Object::DontDestroyOnLoad(transform()->root()->gameObject());
}

}  // namespace KilnExtension
