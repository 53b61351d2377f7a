/*
 * Runs a record's Reflect function against a JSON writer or reader, so type-erased cores serve the
 * header's templates; a read reaches the record only after the text has parsed as an object.
 */
#include "engine/assets/JsonUtility.h"

#include "engine/assets/detail/JsonReflect.h"

namespace engine {

std::string JsonUtility::WriteRecord(ReflectFunction reflect, void* record, bool pretty) {
    detail::JsonWriter writer;
    reflect(writer, record);
    return detail::DumpJson(writer.result(), pretty);
}

Status JsonUtility::ReadRecord(std::string_view json, ReflectFunction reflect, void* record,
                               std::string_view source) {
    Result<detail::Json> root = ParseOrderedJson(json, source);
    if (!root) return Error{root.error()};
    if (!root->is_object()) return Status::Fail("expected a JSON object, got " + detail::KindName(*root));
    detail::JsonReader reader(*root, {});
    reflect(reader, record);
    if (reader.errors().empty()) return Ok();
    Status failed = Status::Fail(reader.errors().front());
    for (std::size_t i = 1; i < reader.errors().size(); ++i) failed.Warn(reader.errors()[i]);
    return failed;
}

// Parses the text again: FromJson calls this only after a failed read, to tell unusable text from
// fields that did not read.
bool JsonUtility::IsObjectText(std::string_view json, std::string_view source) {
    Result<detail::Json> root = ParseOrderedJson(json, source);
    return root && root->is_object();
}

}  // namespace engine
