#include "engine/assets/JsonUtility.h"

#include "engine/assets/detail/JsonReflect.h"

namespace engine {

std::string JsonUtility::WriteRecord(ReflectFunction reflect, void* record, bool pretty) {
    detail::JsonWriter writer;
    reflect(writer, record);
    return detail::DumpJson(writer.result(), pretty);
}

bool JsonUtility::ReadRecord(std::string_view json, ReflectFunction reflect, void* record,
                             std::string* error) {
    detail::Json root;
    std::string reason;
    if (!detail::ParseJson(json, root, reason)) {
        if (error) *error = reason;
        return false;
    }
    if (!root.is_object()) {
        if (error) *error = "expected a JSON object, got " + detail::KindName(root);
        return false;
    }
    detail::JsonReader reader(root, {});
    reflect(reader, record);
    if (reader.errors().empty()) return true;
    if (error) *error = reader.errors().front();
    return false;
}

}  // namespace engine
