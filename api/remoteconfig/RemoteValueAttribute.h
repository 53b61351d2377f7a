// Marks a field of a component as remotely configured: the field is declared once, in the
// class's Reflect, together with its remote key.
//
//     void AppRemoteDatas::Reflect(engine::Reflector& r) {
//         Singleton<AppRemoteDatas>::Reflect(r);
//         API::RemoteConfig::RemoteValue("level_to_rate").Field(r, "LevelToRate", LevelToRate);
//     }
//
// For every other reflector (templates, JSON records) this is an ordinary r.Field(name, value);
// RemoteConfigManager::Bind collects the marked fields, with their keys, in declaration order.
#pragma once

#include <string>
#include <utility>

#include "api/remoteconfig/RemoteMembers.h"
#include "engine/assets/Reflector.h"

namespace API::RemoteConfig {

class RemoteValueAttribute {
public:
    explicit RemoteValueAttribute(std::string key) : Key(std::move(key)) {}

    std::string Key;

    // Declares the field `name` (bool, int, float or std::string) marked with this key.
    template <class T>
    void Field(engine::Reflector& r, const char* name, T& value) const {
        static_assert(IsRemoteValueType<T>, "remote values are bool, int, float or std::string");
        if (auto* members = dynamic_cast<RemoteMembers*>(&r)) {
            members->Add(Key, name, value);
        } else {
            r.Field(name, value);
        }
    }
};

// The attribute's short name, as declarations read it.
using RemoteValue = RemoteValueAttribute;

}  // namespace API::RemoteConfig
