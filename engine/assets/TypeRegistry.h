// Classes by name: components and data-asset classes register once (one registration function
// per module, called by the app), then content names them and the engine creates them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;

// Names are the class names without namespace ("ListWorldData", "Button"). Registering a name
// again for the same type is a no-op; for another type it is an error line and the first one
// stays. Abstract classes and classes without a public default constructor may be registered:
// they have a name (NameOf, component lookups by class) but Create gives null and they are not
// listed by NamesDerivedFrom.
class TypeRegistry {
public:
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Object, T>, "registered classes are Objects");
        Factory factory = nullptr;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            factory = []() -> std::unique_ptr<Object> { return std::unique_ptr<Object>(new T()); };
        }
        RegisterErased(
            std::move(name), typeid(T), factory,
            [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; },
            std::is_base_of_v<Component, T>);
    }

    static bool IsRegistered(std::string_view name);
    // A new instance (a component is not yet on any object: give it to GameObject::AddComponent),
    // or null for an unknown or abstract class.
    static std::unique_ptr<Object> Create(std::string_view name);
    // Create then AddComponent; null (with an error line) when the name is unknown, abstract or
    // not a component.
    static Component* AddComponent(GameObject* gameObject, std::string_view name);

    // The registered name of the object's run-time class, "" when that class is not registered.
    static std::string NameOf(const Object* obj);
    // The registered name of a type, "" when not registered.
    static std::string NameOfType(const std::type_info& type);
    template <class T>
    static std::string NameOf() {
        return NameOfType(typeid(T));
    }
    // The object is an instance of the named class (or of a class derived from it).
    static bool IsInstanceOf(const Object* obj, std::string_view name);
    static bool IsComponentClass(std::string_view name);

    // Every creatable registered class whose instances are a T (T itself included), sorted by
    // name. Used to list all screen classes. Instances are made once per class to find out.
    template <class T>
    static std::vector<std::string> NamesDerivedFrom() {
        return NamesMatching([](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; });
    }
    static std::vector<std::string> AllNames();  // sorted

    // Non-template cores.
    using Factory = std::unique_ptr<Object> (*)();
    using InstanceCheck = bool (*)(const Object*);
    static void RegisterErased(std::string name, const std::type_info& type, Factory factory,
                               InstanceCheck isInstance, bool isComponent);
    static std::vector<std::string> NamesMatching(InstanceCheck check);
    static Factory FactoryOf(std::string_view name);  // null for unknown or abstract
};

// The asset module's own classes (ScriptableObject, Transform); called by the app with the other
// modules' registration functions. Safe to call more than once.
void RegisterAssetTypes();

}  // namespace engine
