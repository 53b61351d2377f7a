/*
 * Keeps one table of classes for the whole program and creates, names, tests and lists objects
 * from it. Registration appends an entry and records its position in two indexes, one by name and
 * one by run-time type; later calls go through an index to the entry's factory or instance check.
 * Entries are never removed, so a recorded position stays valid. Nothing here locks, so
 * registration and listing, which both write to the table, must not overlap with calls from other
 * threads.
 */
#include "engine/assets/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

struct Entry {
    std::string name;
    std::type_index type;
    // Null for a class that cannot be created; such an entry still serves name lookups and
    // instance checks.
    TypeRegistry::Factory factory;
    TypeRegistry::InstanceCheck isInstance;
    bool isComponent;
};

struct Registry {
    std::vector<Entry> entries;
    // The transparent comparator lets Find search by string_view without building a std::string.
    std::map<std::string, std::size_t, std::less<>> byName;
    std::unordered_map<std::type_index, std::size_t> byType;
    // NamesDerivedFrom answers, by check function, until the next registration.
    std::map<TypeRegistry::InstanceCheck, std::vector<std::string>> derivedCache;
};

Registry& Get() {
    static Registry registry;
    return registry;
}

// The pointer goes into a vector, so it must not be kept across a registration, which can move the
// entries.
const Entry* Find(std::string_view name) {
    Registry& r = Get();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &r.entries[it->second];
}

}  // namespace

void TypeRegistry::RegisterErased(std::string name, const std::type_info& type, Factory factory,
                                  InstanceCheck isInstance, bool isComponent) {
    Registry& r = Get();
    auto named = r.byName.find(name);
    if (named != r.byName.end()) {
        // The same name with the same type returns silently, so a registration function can run
        // again.
        if (r.entries[named->second].type != std::type_index(type))
            Debug::LogError("TypeRegistry: the class name \"" + name +
                            "\" is already registered for another type");
        return;
    }
    if (r.byType.count(type)) {
        Debug::LogError("TypeRegistry: a type is registered twice, the second time as \"" + name + "\"");
        return;
    }
    // The name is copied here because the next line moves it into the index.
    r.entries.push_back({name, std::type_index(type), factory, isInstance, isComponent});
    r.byName.emplace(std::move(name), r.entries.size() - 1);
    r.byType.emplace(type, r.entries.size() - 1);
    // The new class may match a check whose answer is already cached.
    r.derivedCache.clear();
}

TypeRegistry::Factory TypeRegistry::FactoryOf(std::string_view name) {
    const Entry* e = Find(name);
    return e ? e->factory : nullptr;
}

bool TypeRegistry::IsRegistered(std::string_view name) {
    return Find(name) != nullptr;
}

std::unique_ptr<Object> TypeRegistry::Create(std::string_view name) {
    const Entry* e = Find(name);
    if (!e || !e->factory) return nullptr;
    return e->factory();
}

Component* TypeRegistry::AddComponent(GameObject* gameObject, std::string_view name) {
    if (!gameObject) return nullptr;
    const Entry* e = Find(name);
    if (!e || !e->factory || !e->isComponent) {
        Debug::LogError("TypeRegistry: \"" + std::string(name) +
                        "\" is not a registered, creatable component class");
        return nullptr;
    }
    std::unique_ptr<Object> made = e->factory();
    // The downcast relies on isComponent, tested above, having been derived from the class itself.
    return gameObject->AddComponent(std::unique_ptr<Component>(static_cast<Component*>(made.release())));
}

std::string TypeRegistry::NameOf(const Object* obj) {
    if (!obj) return {};
    // This takes the run-time class, so an unregistered subclass of a registered class gives "",
    // not its base's name.
    return NameOfType(typeid(*obj));
}

std::string TypeRegistry::NameOfType(const std::type_info& type) {
    Registry& r = Get();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? std::string() : r.entries[it->second].name;
}

bool TypeRegistry::IsInstanceOf(const Object* obj, std::string_view name) {
    const Entry* e = Find(name);
    return obj && e && e->isInstance(obj);
}

bool TypeRegistry::IsComponentClass(std::string_view name) {
    const Entry* e = Find(name);
    return e && e->isComponent;
}

// A check needs an object to look at, so one sample per creatable class is constructed and
// destroyed. Constructors run while entries is being iterated and therefore must not register
// classes.
std::vector<std::string> TypeRegistry::NamesMatching(InstanceCheck check) {
    Registry& r = Get();
    auto cached = r.derivedCache.find(check);
    if (cached != r.derivedCache.end()) return cached->second;
    std::vector<std::string> names;
    for (const Entry& e : r.entries) {
        if (!e.factory) continue;
        std::unique_ptr<Object> sample = e.factory();
        if (check(sample.get())) names.push_back(e.name);
    }
    std::sort(names.begin(), names.end());
    r.derivedCache.emplace(check, names);
    return names;
}

std::vector<std::string> TypeRegistry::AllNames() {
    std::vector<std::string> names;
    for (const auto& [name, index] : Get().byName) names.push_back(name);
    return names;
}

void RegisterAssetTypes() {
    TypeRegistry::Register<ScriptableObject>("ScriptableObject");
    TypeRegistry::Register<Transform>("Transform");
}

}  // namespace engine
