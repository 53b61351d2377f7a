/*
 * Turns names into ids and enum values into text and back. StringToHash computes a CRC-32 and
 * records names in a shared table, which HashName reads so that a warning about a bare id can show
 * its name. The FieldTraits visitors hand VisitEnum their name table, and ToString reads the
 * parameter table for warning texts.
 */
#include "engine/animation/AnimatorTypes.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/animation/Animator.h"
#include "engine/animation/detail/EnumField.h"

namespace engine {

namespace {

// Reflection and ToString share these names, so renaming one changes both stored data and
// warnings.
const detail::EnumName kParameterTypes[] = {{"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9}};
const detail::EnumName kConditionModes[] = {{"If", 1},   {"IfNot", 2},  {"Greater", 3},
                                            {"Less", 4}, {"Equals", 6}, {"NotEqual", 7}};
const detail::EnumName kUpdateModes[] = {{"Normal", 0}, {"AnimatePhysics", 1}, {"UnscaledTime", 2}};

// One table for the process; the mutex is held for each lookup and insert, so threads may hash
// names at once.
struct HashNames {
    std::mutex mutex;
    std::unordered_map<int, std::string> names;
};
HashNames& Names() {
    static HashNames table;
    return table;
}

// Table-driven, with the table built on the first call. An empty string gives 0, as the final
// inversion undoes the start value.
std::uint32_t Crc32(std::string_view s) {
    static const auto table = [] {
        struct T {
            std::uint32_t v[256];
        } t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1u ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.v[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : s) crc = table.v[(crc ^ ch) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace

namespace detail {

// Reading accepts a listed name or number, so with kUpdateModes both "AnimatePhysics" and 1 give
// 1. Anything else fails and leaves value as it was.
void VisitEnumByName(Reflector& r, int& value, const EnumName* names, std::size_t count, const char* what) {
    if (r.IsReading()) {
        if (r.PeekKind() == ValueKind::String) {
            std::string text;
            r.Value(text);
            for (std::size_t i = 0; i < count; ++i)
                if (text == names[i].name) {
                    value = names[i].value;
                    return;
                }
            r.Fail(std::string("unknown ") + what + " \"" + text + "\"");
            return;
        }
        int v = value;
        const int before = r.errorCount();
        r.Value(v);
        // The reader has already counted an error, so a second one is not added.
        if (r.errorCount() != before) return;
        for (std::size_t i = 0; i < count; ++i)
            if (v == names[i].value) {
                value = v;
                return;
            }
        r.Fail(std::string("unknown ") + what + " " + std::to_string(v));
        return;
    }
    if (r.IsWriting()) {
        for (std::size_t i = 0; i < count; ++i)
            if (value == names[i].value) {
                std::string text = names[i].name;
                r.Value(text);
                return;
            }
    }
    // Reached when writing a value that has no name, which goes out as a number, or when neither
    // reading nor writing.
    r.Value(value);
}

// The name behind a hash, when StringToHash has seen it (for warnings about ids).
std::string HashName(int hash) {
    HashNames& t = Names();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.names.find(hash);
    return it != t.names.end() ? it->second : "Hash " + std::to_string(hash);
}

}  // namespace detail

int Animator::StringToHash(std::string_view name) {
    const int hash = static_cast<int>(Crc32(name));
    HashNames& t = Names();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Past 4096 names the id is still right, but HashName shows new ones as a number. If two names
    // collide, the first stays.
    if (t.names.find(hash) == t.names.end() && t.names.size() < 4096)
        t.names.emplace(hash, std::string(name));
    return hash;
}

const char* ToString(AnimatorControllerParameterType type) {
    for (const auto& n : kParameterTypes)
        if (n.value == static_cast<int>(type)) return n.name;
    return "Unknown";
}

// Empty names and empty infos are refused because both hash to 0 and would match each other.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (name.empty() || (fullPathHash == 0 && shortNameHash == 0)) return false;
    const int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

// The empty tag is refused, as its hash of 0 would match a tagHash of 0.
bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return !tag.empty() && Animator::StringToHash(tag) == tagHash;
}

void FieldTraits<AnimatorControllerParameterType>::Visit(Reflector& r,
                                                         AnimatorControllerParameterType& value) {
    detail::VisitEnum(r, value, kParameterTypes, "parameter type");
}
void FieldTraits<AnimatorConditionMode>::Visit(Reflector& r, AnimatorConditionMode& value) {
    detail::VisitEnum(r, value, kConditionModes, "condition mode");
}
void FieldTraits<AnimatorUpdateMode>::Visit(Reflector& r, AnimatorUpdateMode& value) {
    detail::VisitEnum(r, value, kUpdateModes, "update mode");
}

}  // namespace engine
