// A single-instance service created on first use, on its own persistent object named
// "[Kiln Extension] <class name>" that survives scene loads. The scene is never searched.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace KilnExtension {

namespace Detail {
// The class name without namespaces ("KilnExtension::PoolObjects" -> "PoolObjects").
std::string SimpleTypeName(const std::type_info& type);
// "[Kiln Extension] " + name.
std::string KilnObjectName(const std::string& className);
}  // namespace Detail

template <class T>
class AutoInstantiateSingletonKiln : public engine::Behaviour {
public:
    // The instance, created first if there is none (a destroyed one counts as none).
    static T* Ins() {
        if (!instance) {
            engine::GameObject* host =
                engine::GameObject::Create(Detail::KilnObjectName(Detail::SimpleTypeName(typeid(T))));
            // Wake the component only once it is the instance, so an Awake that reaches Ins()
            // finds itself instead of creating a second object.
            host->SetActive(false);
            T* component = host->template AddComponent<T>();
            instance = component;
            engine::Object::DontDestroyOnLoad(host);
            host->SetActive(true);
        }
        return instance.get();
    }

    // Not overridable, so the slot is always released by the component that holds it.
    void OnDestroy() final {
        if (instance.get() == static_cast<T*>(this)) instance = nullptr;
    }

protected:
    // An extension point for subclasses; the base never calls it.
    virtual void SetUp() {}

private:
    static inline engine::Ref<T> instance;
};

}  // namespace KilnExtension
