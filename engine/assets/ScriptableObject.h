// The base of data assets: objects that hold authored fields (catalogues, records, settings),
// loaded from the resources folder or made at run time with CreateInstance.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A data asset is owned by shared_ptr (the Resources cache and whoever loaded it). Its fields are
// declared in Reflect and read from the asset's file (see Resources.h for the file format);
// loaded assets are shared, so game code treats their fields as read-only.
class ScriptableObject : public Object {
public:
    ENGINE_OBJECT_TYPE(ScriptableObject, Object)

    ScriptableObject() = default;
    ~ScriptableObject() override = default;

    // A new instance with default field values; its name is empty until set.
    template <class T>
    static std::shared_ptr<T> CreateInstance() {
        static_assert(std::is_base_of_v<ScriptableObject, T>, "CreateInstance needs a ScriptableObject type");
        return std::make_shared<T>();
    }
    // By registered class name (TypeRegistry); null for an unknown or abstract class or one that is
    // not a ScriptableObject.
    static std::shared_ptr<ScriptableObject> CreateInstance(std::string_view className);

    // Called once after the asset's fields have been read from its file (not for CreateInstance).
    virtual void OnLoaded() {}
};

}  // namespace engine
