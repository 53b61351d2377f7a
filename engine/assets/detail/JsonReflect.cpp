/*
 * Moves values between a JSON tree and reflected fields: the reader walks existing JSON and stores
 * into fields, the writer builds JSON from them. Both work through a cursor, current, while a
 * stack of enclosing records and arrays lets them return to the parent. A Visit call acts on
 * whatever the cursor points at, so Begin and End calls have to be paired and nested properly. The
 * reader also tracks the names and indexes it has entered, from which OnFail builds the JSON
 * pointer put before each error. Its own value checks run before the store, so a refused value
 * leaves the field unchanged.
 */
#include "engine/assets/detail/JsonReflect.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/assets/Resources.h"
#include "engine/math/ColorUtility.h"

namespace engine::detail {
namespace {

const char* const kVectorNames[] = {"x", "y", "z", "w"};
const char* const kColorNames[] = {"r", "g", "b", "a"};

const char* FloatsName(FloatsKind kind) {
    switch (kind) {
        case FloatsKind::Vector2:
            return "a 2-vector";
        case FloatsKind::Vector3:
            return "a 3-vector";
        case FloatsKind::Vector4:
            return "a 4-vector";
        case FloatsKind::Quaternion:
            return "a rotation";
        case FloatsKind::Color:
            return "a colour";
    }
    return "a vector";
}

// Leaves out untouched when the value is not a number; integers are converted to double.
bool NumberValue(const Json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

}  // namespace

std::string DumpJson(const Json& value, bool pretty) {
    // Replace invalid UTF-8 rather than throwing: names typed by players end up in records.
    return value.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

std::string KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

// Escapes a key for use as one step of a JSON pointer, where '/' separates steps and '~' starts an
// escape: "a/b~c" becomes "a~1b~0c". Working in a single pass keeps the '~' of a new "~1" from
// being escaped again.
std::string PointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Accepts relative paths with forward slashes and refuses any step that is exactly "..".
// "Props/../Tree" is refused, while "Props/a..b" passes because the dots are only part of a name.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // With <=, the piece after the last slash is examined even when it is empty. The loop ends
    // because start then becomes size + 1.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view step = path.substr(start, end - start);
        if (step == "..") return false;
        start = end + 1;
    }
    return true;
}

double FloatForJson(float value) {
    // The shortest digits that read back to this float, taken as a double: the JSON text then
    // shows 0.1 rather than 0.10000000149011612.
    char text[64];
    // One byte is held back because to_chars writes no terminator and strtod needs one.
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

// --- JsonReader ---

JsonReader::JsonReader(const Json& root, Options o, std::string pointerPrefix)
    : Reflector(Mode::Read), options(o), prefix(std::move(pointerPrefix)), current(&root) {}

// Points the reader at another document. Options and errorLines are kept, so errors from several
// documents add up in one list.
void JsonReader::Reset(const Json& root, std::string pointerPrefix) {
    prefix = std::move(pointerPrefix);
    current = &root;
    frames.clear();
    visited.clear();
    segments.clear();
}

// Joins the prefix and the entered steps: prefix "/a", field "items" and index 2 give
// "/a/items/2". extraSegment adds a last step for a member that is being reported without having
// been entered.
std::string JsonReader::CurrentPointer() const {
    std::string out = prefix;
    for (const Segment& s : segments) {
        out += '/';
        if (s.name) {
            out += PointerToken(s.name);
        } else {
            out += std::to_string(s.index);
        }
    }
    if (!extraSegment.empty()) out += "/" + PointerToken(extraSegment);
    return out;
}

// An empty pointer means the root value itself, so the reason then stands alone.
void JsonReader::OnFail(std::string_view reason) {
    std::string pointer = CurrentPointer();
    std::string line = pointer.empty() ? std::string(reason) : pointer + ": " + std::string(reason);
    errorLines.push_back(std::move(line));
}

// The kind follows how the number is stored, so 2.0 is reported as Float although VisitInteger
// would accept it.
ValueKind JsonReader::PeekKind() const {
    switch (current->type()) {
        case Json::value_t::null:
            return ValueKind::Null;
        case Json::value_t::boolean:
            return ValueKind::Bool;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return ValueKind::Integer;
        case Json::value_t::number_float:
            return ValueKind::Float;
        case Json::value_t::string:
            return ValueKind::String;
        case Json::value_t::array:
            return ValueKind::Array;
        case Json::value_t::object:
            return ValueKind::Object;
        default:
            return ValueKind::Missing;
    }
}

// Looks the name up in the innermost record. On false nothing has been pushed, so EndField must
// not follow: it would remove an enclosing step.
bool JsonReader::BeginField(const char* name) {
    if (frames.empty()) return false;
    const Frame& frame = frames.back();
    if (!frame.value->is_object()) return false;
    const auto& members = frame.value->get_ref<const Json::object_t&>();
    for (std::size_t i = 0; i < members.size(); ++i) {
        if ((members.begin() + i)->first == name) {
            // The member's position doubles as its slot in visited, counted from where this
            // record's marks start.
            if (options.strict) visited[frame.visitedStart + i] = 1;
            current = &(members.begin() + i)->second;
            // Only the pointer is stored, so the name must stay alive until EndField.
            segments.push_back({name, 0});
            return true;
        }
    }
    return false;
}

// The cursor is not moved back here; the next BeginField searches from the top frame, not from
// current.
void JsonReader::EndField() {
    segments.pop_back();
}

bool JsonReader::BeginRecord() {
    if (!current->is_object()) {
        Fail("expected an object, got " + KindName(*current));
        return false;
    }
    // The start must be taken before visited grows. If 5 marks exist and this record has 3
    // members, it starts at 5 and owns slots 5 to 7.
    Frame frame{current, visited.size()};
    if (options.strict) visited.resize(visited.size() + current->size(), 0);
    frames.push_back(frame);
    return true;
}

// In strict mode, every member that no BeginField matched is reported as unknown. This is why a
// record must be closed only after all its fields have been asked for.
void JsonReader::EndRecord() {
    const Frame frame = frames.back();
    if (options.strict) {
        const auto& members = frame.value->get_ref<const Json::object_t&>();
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (visited[frame.visitedStart + i]) continue;
            // Makes the error point at the unknown member rather than at the record around it.
            extraSegment = (members.begin() + i)->first;
            Fail("unknown field \"" + (members.begin() + i)->first + "\"");
            extraSegment.clear();
        }
        // Drops this record's marks, leaving those of the enclosing record at the end again.
        visited.resize(frame.visitedStart);
    }
    frames.pop_back();
    current = frame.value;
}

// On false no frame was pushed, so EndArray must not follow. Arrays get no marks in visited; their
// frame only notes its current size.
bool JsonReader::BeginArray(std::size_t& count) {
    if (!current->is_array()) {
        Fail("expected an array, got " + KindName(*current));
        return false;
    }
    count = current->size();
    frames.push_back({current, visited.size()});
    return true;
}

// The index must be below the count given by BeginArray, as the element access is not range
// checked.
void JsonReader::BeginElement(std::size_t index) {
    current = &(*frames.back().value)[index];
    segments.push_back({nullptr, index});
}

void JsonReader::EndElement() {
    segments.pop_back();
    current = frames.back().value;
}

void JsonReader::EndArray() {
    current = frames.back().value;
    frames.pop_back();
}

void JsonReader::VisitBool(bool& value) {
    if (!current->is_boolean()) {
        Fail("expected a boolean, got " + KindName(*current));
        return;
    }
    value = current->get<bool>();
}

// Brings the three ways a number can be stored to a long long first, then applies the field's own
// range once for all of them.
void JsonReader::VisitInteger(long long& value, long long min, long long max) {
    long long v = 0;
    // Tested before is_number_integer, which is also true for unsigned values and would skip the
    // check for numbers above the long long maximum.
    if (current->is_number_unsigned()) {
        const auto u = current->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
            Fail("integer out of range");
            return;
        }
        v = static_cast<long long>(u);
    } else if (current->is_number_integer()) {
        v = current->get<std::int64_t>();
    } else if (current->is_number_float()) {
        const double d = current->get<double>();
        // 3.0 is accepted as 3 and 3.5 is refused. The negated comparison also refuses NaN, and
        // the 9.0e18 limit stays below 2^63 (about 9.22e18), so the cast below is defined.
        if (!(std::floor(d) == d) || std::fabs(d) > 9.0e18) {
            Fail("expected an integer, got " + current->dump());
            return;
        }
        v = static_cast<long long>(d);
    } else {
        Fail("expected an integer, got " + KindName(*current));
        return;
    }
    if (v < min || v > max) {
        Fail("integer " + std::to_string(v) + " out of range [" + std::to_string(min) + ", " +
             std::to_string(max) + "]");
        return;
    }
    value = v;
}

bool JsonReader::ReadNumber(double& out) {
    if (NumberValue(*current, out)) return true;
    if (current->is_string()) {
        // JSON has no literals for these; the writer spells them out.
        const std::string& s = current->get_ref<const std::string&>();
        if (s == "NaN") {
            out = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (s == "Infinity") {
            out = std::numeric_limits<double>::infinity();
            return true;
        }
        if (s == "-Infinity") {
            out = -std::numeric_limits<double>::infinity();
            return true;
        }
    }
    Fail("expected a number, got " + KindName(*current));
    return false;
}

void JsonReader::VisitFloat(float& value) {
    double d = 0;
    if (!ReadNumber(d)) return;
    // Only finite numbers are checked, so a spelled-out infinity passes, while 1e39 is refused
    // instead of turning into infinity.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        Fail("number out of the range of a float");
        return;
    }
    value = static_cast<float>(d);
}

void JsonReader::VisitDouble(double& value) {
    double d = 0;
    if (ReadNumber(d)) value = d;
}

void JsonReader::VisitString(std::string& value) {
    if (!current->is_string()) {
        Fail("expected a string, got " + KindName(*current));
        return;
    }
    value = current->get_ref<const std::string&>();
}

// Reads into tmp and copies to values only at the end, so an error halfway changes nothing. count
// must not exceed 4, the size of tmp.
void JsonReader::VisitFloats(float* values, int count, FloatsKind kind) {
    float tmp[4] = {0, 0, 0, 0};
    // Starting from the present values lets the object form name only some components: {"y": 5}
    // read over (1, 2, 3) gives (1, 5, 3).
    for (int i = 0; i < count; ++i) tmp[i] = values[i];
    const char* const* names = kind == FloatsKind::Color ? kColorNames : kVectorNames;
    const Json& j = *current;
    auto elementNumber = [&](const Json& e, std::size_t index, float& out) {
        double d = 0;
        if (!NumberValue(e, d)) {
            // The index is pushed just for the message, so that the pointer names the bad element.
            segments.push_back({nullptr, index});
            Fail("expected a number, got " + KindName(e));
            segments.pop_back();
            return false;
        }
        out = static_cast<float>(d);
        return true;
    };
    // Fills all four slots of tmp with the quaternion made from three angles.
    auto readEuler = [&](const Json& e) {
        if (!e.is_array() || e.size() != 3) {
            Fail("expected Euler angles [x, y, z], got " + KindName(e));
            return false;
        }
        float a[3];
        for (std::size_t i = 0; i < 3; ++i)
            if (!elementNumber(e[i], i, a[i])) return false;
        const Quaternion q = Quaternion::Euler(a[0], a[1], a[2]);
        tmp[0] = q.x;
        tmp[1] = q.y;
        tmp[2] = q.z;
        tmp[3] = q.w;
        return true;
    };

    if (j.is_array()) {
        const std::size_t n = j.size();
        // The length decides the meaning: three numbers are Euler angles, as in [0, 90, 0], and
        // four are taken as x, y, z, w below.
        if (kind == FloatsKind::Quaternion && n == 3) {
            if (!readEuler(j)) return;
        } else if (kind == FloatsKind::Color && n == 3) {
            for (std::size_t i = 0; i < 3; ++i)
                if (!elementNumber(j[i], i, tmp[i])) return;
            // A three-number colour becomes opaque; the field's earlier alpha is not kept.
            tmp[3] = 1;
        } else if (n == static_cast<std::size_t>(count)) {
            for (std::size_t i = 0; i < n; ++i)
                if (!elementNumber(j[i], i, tmp[i])) return;
        } else {
            Fail(std::string("expected ") + FloatsName(kind) + ", got an array of " + std::to_string(n));
            return;
        }
    } else if (j.is_object()) {
        if (kind == FloatsKind::Quaternion && j.contains("euler")) {
            // The angles alone define the rotation, so other members next to "euler" are refused
            // rather than ignored.
            if (j.size() != 1) {
                Fail("a rotation is either {\"euler\": [x, y, z]} or x, y, z, w");
                return;
            }
            segments.push_back({"euler", 0});
            const bool ok = readEuler(j["euler"]);
            segments.pop_back();
            if (!ok) return;
        } else {
            for (const auto& [key, e] : j.get_ref<const Json::object_t&>()) {
                int slot = -1;
                // Only the first count names are valid, so "z" is an unknown component for a
                // 2-vector.
                for (int i = 0; i < count; ++i)
                    if (key == names[i]) slot = i;
                if (slot < 0) {
                    extraSegment = key;
                    Fail(std::string("unknown component \"") + key + "\" of " + FloatsName(kind));
                    extraSegment.clear();
                    return;
                }
                double d = 0;
                if (!NumberValue(e, d)) {
                    extraSegment = key;
                    Fail("expected a number, got " + KindName(e));
                    extraSegment.clear();
                    return;
                }
                tmp[slot] = static_cast<float>(d);
            }
        }
    } else if (kind == FloatsKind::Color && j.is_string()) {
        Color c;
        if (!ColorUtility::TryParseHtmlString(j.get_ref<const std::string&>(), c)) {
            Fail("not a colour: \"" + j.get<std::string>() + "\" (expected \"#RRGGBB\" or \"#RRGGBBAA\")");
            return;
        }
        tmp[0] = c.r;
        tmp[1] = c.g;
        tmp[2] = c.b;
        tmp[3] = c.a;
    } else {
        Fail(std::string("expected ") + FloatsName(kind) + ", got " + KindName(j));
        return;
    }
    for (int i = 0; i < count; ++i) values[i] = tmp[i];
}

// Takes null or "" for no asset, a string for a resource path and, when the options supply held
// assets, an object whose "$asset" is an index into that list.
void JsonReader::VisitAsset(AssetField& field) {
    const Json& j = *current;
    if (j.is_null()) {
        field.SetPath("");
        return;
    }
    // Without heldAssets an object falls through to the string check and is refused there.
    if (j.is_object() && options.heldAssets && j.contains("$asset")) {
        const Json& index = j["$asset"];
        const std::string path =
            j.contains("path") && j["path"].is_string() ? j["path"].get<std::string>() : "";
        // The unsigned test keeps out negative and fractional indexes, and an index equal to the
        // list's size is refused too.
        if (index.is_number_unsigned() && index.get<std::size_t>() < options.heldAssets->size()) {
            field.SetHeld((*options.heldAssets)[index.get<std::size_t>()], path);
            return;
        }
        Fail("bad asset index");
        return;
    }
    if (!j.is_string()) {
        Fail("expected an asset path, got " + KindName(j));
        return;
    }
    const std::string& path = j.get_ref<const std::string&>();
    if (path.empty()) {
        field.SetPath("");
        return;
    }
    if (!IsSafeResourcePath(path)) {
        Fail("refused asset path \"" + path +
             "\" (must be relative to the resources folder, without \"..\")");
        return;
    }
    // Existence is looked up only on request; otherwise a path with no asset behind it is stored
    // without an error.
    if (options.checkAssets && !Resources::Exists(path)) {
        Fail("no asset at \"" + path + "\"");
        return;
    }
    field.SetPath(path);
}

// Resolving is left to the handler, which receives the raw JSON. With no handler the field keeps
// its value and no error is raised.
void JsonReader::VisitObjectRef(const ObjectRefField& field) {
    if (options.refs) options.refs->OnRef(*this, field, *current);
}

// --- JsonWriter ---

JsonWriter::JsonWriter(Encoder* e, bool exact)
    : Reflector(Mode::Write), encoder(e), exactFloats(exact), current(&root) {}

// Creates the member if it is new. That may move its siblings in memory, but the stack holds only
// the enclosing containers, which gain no siblings while they are open.
bool JsonWriter::BeginField(const char* name) {
    Json& container = *containers.back();
    current = &container[name];
    return true;
}

// Replaces the current value with an object at once, so a record without fields is written as {}
// and not as null.
bool JsonWriter::BeginRecord() {
    *current = Json::object();
    containers.push_back(current);
    return true;
}

void JsonWriter::EndRecord() {
    current = containers.back();
    containers.pop_back();
}

bool JsonWriter::BeginArray(std::size_t& count) {
    *current = Json::array();
    // Here count is an input, the number of elements to come, and is used to avoid regrowing the
    // array.
    current->get_ref<Json::array_t&>().reserve(count);
    containers.push_back(current);
    return true;
}

// The index is ignored and elements are appended, so they must be visited in order. The null is a
// placeholder that remains if nothing is written for the element.
void JsonWriter::BeginElement(std::size_t) {
    Json& array = *containers.back();
    array.push_back(nullptr);
    current = &array.back();
}

void JsonWriter::EndArray() {
    current = containers.back();
    containers.pop_back();
}

void JsonWriter::VisitBool(bool& value) {
    *current = value;
}
// The limits are not applied when writing; only the reader enforces them.
void JsonWriter::VisitInteger(long long& value, long long, long long) {
    *current = value;
}

namespace {
// The three spellings must stay the same as those ReadNumber accepts, or such values could not be
// read back.
Json NumberJson(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    return d;
}
}  // namespace

// Exact mode widens the float directly; otherwise FloatForJson picks the double with the shortest
// text.
Json JsonWriter::FloatJson(float value) const {
    if (!std::isfinite(value)) return NumberJson(value);
    return exactFloats ? static_cast<double>(value) : FloatForJson(value);
}

void JsonWriter::VisitFloat(float& value) {
    *current = FloatJson(value);
}
void JsonWriter::VisitDouble(double& value) {
    *current = NumberJson(value);
}
void JsonWriter::VisitString(std::string& value) {
    *current = value;
}

// Always writes the object form with every component, so a rotation comes out as x, y, z, w and
// never as Euler angles.
void JsonWriter::VisitFloats(float* values, int count, FloatsKind kind) {
    const char* const* names = kind == FloatsKind::Color ? kColorNames : kVectorNames;
    Json object = Json::object();
    for (int i = 0; i < count; ++i) object[names[i]] = FloatJson(values[i]);
    *current = std::move(object);
}

void JsonWriter::VisitAsset(AssetField& field) {
    // The encoder has the first say; a null result from it means that the plain path is written
    // instead.
    if (encoder) {
        Json encoded = encoder->EncodeAsset(field);
        if (!encoded.is_null()) {
            *current = std::move(encoded);
            return;
        }
    }
    const std::string path = field.Path();
    // No path is written as null, which VisitAsset of the reader turns back into an empty path.
    if (path.empty()) {
        *current = nullptr;
    } else {
        *current = path;
    }
}

// References need an encoder to be expressed; without one they are written as null.
void JsonWriter::VisitObjectRef(const ObjectRefField& field) {
    *current = encoder ? encoder->EncodeRef(field) : Json(nullptr);
}

}  // namespace engine::detail
