// The remotely configured members of an object as its Reflect declares them (through
// RemoteValueAttribute): remote key, field name, type and where the value lives.
#pragma once

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/assets/Reflector.h"

namespace API::RemoteConfig {

// A boxed remote value: the member types a remote key can be bound to.
using RemoteBox = std::variant<bool, int, float, std::string>;

enum class RemoteValueType { Bool, Int, Float, String };

template <class T>
inline constexpr bool IsRemoteValueType = std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                                          std::is_same_v<T, float> || std::is_same_v<T, std::string>;

// One marked member. `Field` points into the object it was collected from and is valid only
// while that object lives.
struct RemoteMember {
    std::string Key;
    std::string Name;
    RemoteValueType Type = RemoteValueType::String;
    void* Field = nullptr;

    RemoteBox Get() const;
    // A value of another type than the member's is ignored (returns false).
    bool Set(const RemoteBox& value) const;
};

// A reflector that only collects marked members: run an object's Reflect with it. Plain fields
// are skipped, so the object's other declarations cost nothing here.
class RemoteMembers final : public engine::Reflector {
public:
    RemoteMembers() : engine::Reflector(Mode::Inspect) {}

    // The marked members of `target`, in declaration order (its bases' first).
    template <class T>
    static std::vector<RemoteMember> Of(T& target) {
        RemoteMembers collector;
        target.Reflect(collector);
        return std::move(collector.list);
    }

    template <class T>
    void Add(const std::string& key, const char* name, T& field) {
        static_assert(IsRemoteValueType<T>, "remote values are bool, int, float or std::string");
        RemoteValueType type = RemoteValueType::String;
        if constexpr (std::is_same_v<T, bool>) type = RemoteValueType::Bool;
        if constexpr (std::is_same_v<T, int>) type = RemoteValueType::Int;
        if constexpr (std::is_same_v<T, float>) type = RemoteValueType::Float;
        list.push_back({key, name, type, &field});
    }

private:
    std::vector<RemoteMember> list;
};

RemoteValueType TypeOf(const RemoteBox& value);
// The value as the log lines show it: "True"/"False", decimal integers, the shortest text that
// reads back as the same float, text as it is.
std::string BoxText(const RemoteBox& value);
std::string FloatText(float value);

}  // namespace API::RemoteConfig
