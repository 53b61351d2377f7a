// The JSON reader and writer behind JsonUtility, data assets and templates (private to
// engine/assets: it exposes nlohmann/json).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonParse.h"

#include "engine/assets/Reflector.h"

namespace engine::detail {

// Ordered, so records are written with their fields in declaration order.
using Json = nlohmann::ordered_json;

std::string DumpJson(const Json& value, bool pretty);
// "a string", "an object", "null", ...
std::string KindName(const Json& value);
// One JSON pointer token, escaped.
std::string PointerToken(std::string_view key);
// Checked resource path: relative, no "..", no backslash or NUL, not empty.
bool IsSafeResourcePath(std::string_view path);

class JsonReader;

// Decides what an object reference in the text means (templates resolve them; records ignore them).
class RefHandler {
public:
    virtual void OnRef(JsonReader& reader, const ObjectRefField& field, const Json& value) = 0;

protected:
    ~RefHandler() = default;
};

// Reads values from a JSON tree into the fields. Errors go through Fail, each recorded as
// "<pointer>: <reason>" (pointer prefixed by `pointerPrefix`).
class JsonReader final : public Reflector {
public:
    struct Options {
        bool strict = false;       // keys no field asked for are errors
        bool checkAssets = false;  // asset paths must name an existing file
        RefHandler* refs = nullptr;
        const std::vector<std::shared_ptr<void>>* heldAssets = nullptr;  // {"$asset": i} forms (copies)
    };

    JsonReader(const Json& root, Options options, std::string pointerPrefix = "");
    // Starts again on another tree (reuses the buffers).
    void Reset(const Json& root, std::string pointerPrefix = "");

    const std::vector<std::string>& errors() const { return errorLines; }
    std::string CurrentPointer() const;
    const Json& CurrentValue() const { return *current; }

    ValueKind PeekKind() const override;
    bool BeginField(const char* name) override;
    void EndField() override;
    bool BeginRecord() override;
    void EndRecord() override;
    bool BeginArray(std::size_t& count) override;
    void BeginElement(std::size_t index) override;
    void EndElement() override;
    void EndArray() override;
    void VisitBool(bool& value) override;
    void VisitInteger(long long& value, long long min, long long max) override;
    void VisitFloat(float& value) override;
    void VisitDouble(double& value) override;
    void VisitString(std::string& value) override;
    void VisitFloats(float* values, int count, FloatsKind kind) override;
    void VisitAsset(AssetField& field) override;
    void VisitObjectRef(const ObjectRefField& field) override;

protected:
    void OnFail(std::string_view reason) override;

private:
    struct Frame {
        const Json* value;
        std::size_t visitedStart;  // into `visited`, for objects in strict mode
    };
    struct Segment {
        const char* name;  // null for an array index
        std::size_t index;
    };
    bool ReadNumber(double& out);

    Options options;
    std::string prefix;
    const Json* current;
    std::vector<Frame> frames;
    std::vector<char> visited;
    std::vector<Segment> segments;
    std::vector<std::string> errorLines;
    std::string extraSegment;  // a key inside a value (unknown keys), added to the pointer once
};

// Produces a JSON tree from the fields.
class JsonWriter final : public Reflector {
public:
    // How object references and held assets are written; the default writes refs as null and
    // assets as their paths.
    class Encoder {
    public:
        virtual Json EncodeRef(const ObjectRefField& field) { return nullptr; }
        // Null: write the path.
        virtual Json EncodeAsset(AssetField& field) { return nullptr; }

    protected:
        ~Encoder() = default;
    };

    // exactFloats writes floats as their exact double value (copies in memory), not the shortest
    // decimal text that reads back to them (files, saves).
    explicit JsonWriter(Encoder* encoder = nullptr, bool exactFloats = false);
    Json& result() { return root; }

    bool BeginField(const char* name) override;
    bool BeginRecord() override;
    void EndRecord() override;
    bool BeginArray(std::size_t& count) override;
    void BeginElement(std::size_t index) override;
    void EndArray() override;
    void VisitBool(bool& value) override;
    void VisitInteger(long long& value, long long min, long long max) override;
    void VisitFloat(float& value) override;
    void VisitDouble(double& value) override;
    void VisitString(std::string& value) override;
    void VisitFloats(float* values, int count, FloatsKind kind) override;
    void VisitAsset(AssetField& field) override;
    void VisitObjectRef(const ObjectRefField& field) override;

private:
    Json FloatJson(float value) const;

    Encoder* encoder;
    bool exactFloats;
    Json root;
    Json* current;
    std::vector<Json*> containers;
};

// The float's shortest decimal form that reads back to the same float, as a double.
double FloatForJson(float value);

}  // namespace engine::detail
