/*
 * Creates a data asset by registered class name and moves its ownership into a shared_ptr.
 */
#include "engine/assets/ScriptableObject.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

std::shared_ptr<ScriptableObject> ScriptableObject::CreateInstance(std::string_view className) {
    std::unique_ptr<Object> made = TypeRegistry::Create(className);
    auto* asset = dynamic_cast<ScriptableObject*>(made.get());
    // Here made still frees any rejected object.
    if (!asset) return nullptr;
    made.release();
    return std::shared_ptr<ScriptableObject>(asset);
}

}  // namespace engine
