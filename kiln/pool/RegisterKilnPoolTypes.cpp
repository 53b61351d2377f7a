/*
 * Makes the pool's two component classes known to the type registry and installs the function that
 * supplies KilnEManager's tutorial object, from the pool where the template allows it.
 */
#include "kiln/pool/RegisterKilnPoolTypes.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "kiln/common/KilnEManager.h"
#include "kiln/pool/PoolObjects.h"
#include "kiln/pool/RecyclableObject.h"

namespace KilnExtension {

void RegisterKilnPoolTypes() {
    engine::TypeRegistry::Register<RecyclableObject>("RecyclableObject");
    engine::TypeRegistry::Register<PoolObjects>("PoolObjects");
    KilnEManager::TutorialSpawner = [](const std::shared_ptr<engine::Template>& original,
                                       engine::Transform* parent) -> engine::GameObject* {
        // A template that cannot be pooled is still shown, as a plain copy.
        if (original && !original->RootHas("RecyclableObject")) return engine::Instantiate(original, parent);
        // A null template also gets here, past the check above; Spawn then logs an error and
        // yields null.
        RecyclableObject* obj = PoolObjects::Ins()->Spawn(original, parent);
        return obj ? obj->gameObject() : nullptr;
    };
}

}  // namespace KilnExtension
