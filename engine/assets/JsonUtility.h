// JSON text of plain records and data assets, through their Reflect declarations: what the
// preferences store keeps, what remote settings carry, and the value forms every file uses.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/Reflector.h"
#include "engine/core/Result.h"

namespace engine {

// Value forms (written form first; readers also accept the others):
//   bool            true / false
//   integers, enums 42 (a number with a fraction or out of the field's range is a wrong type)
//   float, double   1.5 (written with enough digits to read back to the same value; integers
//                   are accepted)
//   string          "text"
//   Vector2/3/4     {"x":1,"y":2,"z":3}            or [1, 2, 3]
//   Quaternion      {"x":0,"y":0,"z":0,"w":1}      or [x, y, z, w], or Euler angles in degrees:
//                                                  [x, y, z] or {"euler": [x, y, z]}
//   Color           {"r":1,"g":0,"b":0,"a":1}      or [r, g, b(, a)], "#RRGGBB" or "#RRGGBBAA"
//   std::vector     [ ... ]
//   nested record   { "field": ... }
//   asset reference "Path/To/Asset", null or "" for none
//   Ref<T>          written as null by JsonUtility (scene objects are not records); reading
//                   leaves the field unchanged. Inside templates see Template.h.
//
// Records are written with their fields by name in declaration order. Reading is lenient about
// unknown keys (old saves may hold fields a newer build dropped); files of the resources folder
// are read strictly (see Resources.h).
class JsonUtility {
public:
    template <class T>
    static std::string ToJson(const T& record, bool pretty = false) {
        static_assert(detail::Reflectable<T>, "ToJson needs a record: a type with a Reflect member");
        return WriteRecord(&ReflectThunk<T>, const_cast<T*>(&record), pretty);
    }

    // Overwrites the fields present in `json`; missing fields keep their values. A value of the
    // wrong type is an error and its field keeps its value (the other fields are still read).
    // Text that is not JSON, or JSON that is not an object, changes nothing. Fails on any error,
    // with the first one as the error, e.g. "/Lands/2: expected a number, got a string", and the
    // others as warnings. `source` (a file, a key) starts the line of a text that does not parse.
    template <class T>
    [[nodiscard]] static Status FromJsonOverwrite(std::string_view json, T& record,
                                                  std::string_view source = {}) {
        static_assert(detail::Reflectable<T>,
                      "FromJsonOverwrite needs a record: a type with a Reflect member");
        return ReadRecord(json, &ReflectThunk<T>, &record, source);
    }

    // A default-constructed record overwritten from `json`. Fails only for text that is not a JSON
    // object; a field that does not read keeps its default and is a warning.
    template <class T>
    static Result<T> FromJson(std::string_view json, std::string_view source = {}) {
        T record{};
        Status read = FromJsonOverwrite(json, record, source);
        if (read) return Result<T>(std::move(record)).AddWarnings(read.warnings());
        if (!IsObjectText(json, source)) return Error{read.error()};
        Result<T> out(std::move(record));
        out.Warn(read.error());
        out.AddWarnings(read.warnings());
        return out;
    }

    // Non-template cores.
    using ReflectFunction = void (*)(Reflector& r, void* record);
    static std::string WriteRecord(ReflectFunction reflect, void* record, bool pretty);
    [[nodiscard]] static Status ReadRecord(std::string_view json, ReflectFunction reflect, void* record,
                                           std::string_view source);
    // The text parses (within the limits) as a JSON object.
    static bool IsObjectText(std::string_view json, std::string_view source);

private:
    template <class T>
    static void ReflectThunk(Reflector& r, void* record) {
        r.Value(*static_cast<T*>(record));
    }
};

}  // namespace engine
