// Test fixture for engine/assets: records with every field kind, small data assets that refer
// to each other, and components that journal what they saw when they woke.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace assettest {

// Supplies the records, data assets and components that the asset tests read, write and compare. A
// type lists its fields once, by name, in Reflect, and that one listing serves both reading and
// writing; derived types run their base's Reflect first. TestItem and TestCatalogue refer to each
// other through AssetRef, which gives tests a cycle to load and unload. RegisterTestTypes has to
// run before content is loaded that names one of these classes, and FixturesDir gives the folder
// to set as the resources root.
enum class Mood { Calm = 0, Angry = 2 };

// Stays an aggregate so tests can write {5, "five"}, and the defaulted comparison lets a whole
// vector of these be compared at once.
struct Inner {
    int a = 1;
    std::string s = "x";
    void Reflect(engine::Reflector& r) {
        r.Field("a", a);
        r.Field("s", s);
    }
    bool operator==(const Inner&) const = default;
};

// A module's own field kind: bits written as an integer, also read from a list of names.
struct LayerBits {
    int value = 0;
    bool operator==(const LayerBits&) const = default;
};

}  // namespace assettest

template <>
struct engine::FieldTraits<assettest::LayerBits> {
    static void Visit(engine::Reflector& r, assettest::LayerBits& bits) {
        // The kind is looked at only while reading, since there is no input to peek at when
        // writing. An array is taken as layer names: ["Default", "Water"] gives 1 | 16 = 17.
        if (r.IsReading() && r.PeekKind() == engine::ValueKind::Array) {
            std::vector<std::string> names;
            r.Value(names);
            // Bits gather in a local, so an unknown name leaves the field as it was: ["Default",
            // "Lava"] reaches 1 here, then fails without touching bits.value.
            int value = 0;
            for (const std::string& n : names) {
                if (n == "Default") {
                    value |= 1;
                } else if (n == "Water") {
                    value |= 16;
                } else {
                    r.Fail("unknown layer \"" + n + "\"");
                    return;
                }
            }
            bits.value = value;
            return;
        }
        // Writing comes through here too, so a mask that was read from names is written back as a
        // number.
        r.Value(bits.value);
    }
};

namespace assettest {

// A new field needs a line in Reflect, a value other than its default in Filled and a comparison
// in ExpectSame; without all three the round trip does not cover it.
struct Everything {
    bool b = false;
    int i = 0;
    long long big = 0;
    unsigned char small = 0;
    float f = 0;
    double d = 0;
    std::string text;
    Mood mood = Mood::Calm;
    engine::Vector2 v2;
    engine::Vector3 v3;
    engine::Vector4 v4;
    engine::Quaternion q;
    engine::Color c;
    std::vector<int> ints;
    std::vector<Inner> inners;
    std::vector<std::vector<float>> grid;
    std::vector<bool> flags;
    Inner inner;
    engine::AssetPath icon;
    LayerBits mask;

    // The order of these calls is the order of the keys in the written JSON, and a test compares
    // the start of that text.
    void Reflect(engine::Reflector& r) {
        r.Field("b", b);
        r.Field("i", i);
        r.Field("big", big);
        r.Field("small", small);
        r.Field("f", f);
        r.Field("d", d);
        r.Field("text", text);
        r.Field("mood", mood);
        r.Field("v2", v2);
        r.Field("v3", v3);
        r.Field("v4", v4);
        r.Field("q", q);
        r.Field("c", c);
        r.Field("ints", ints);
        r.Field("inners", inners);
        r.Field("grid", grid);
        r.Field("flags", flags);
        r.Field("inner", inner);
        r.Field("icon", icon);
        r.Field("mask", mask);
    }
};

// Declared ahead because TestItem holds a reference to the catalogue while the catalogue holds
// references to items.
class TestCatalogue;

class TestItem : public engine::ScriptableObject {
public:
    std::string ID;
    int Price = 0;
    engine::AssetRef<TestCatalogue> Manager;
    void Reflect(engine::Reflector& r) override {
        ScriptableObject::Reflect(r);
        r.Field("ID", ID);
        r.Field("Price", Price);
        r.Field("Manager", Manager);
    }
};

class TestCatalogue : public engine::ScriptableObject {
public:
    std::string ID;
    std::vector<engine::AssetRef<TestItem>> Datas;
    // Left out of Reflect, so content cannot set it: it counts the OnLoaded calls on this one
    // object.
    int loadedCalls = 0;
    void Reflect(engine::Reflector& r) override {
        ScriptableObject::Reflect(r);
        r.Field("ID", ID);
        r.Field("Datas", Datas);
    }
    void OnLoaded() override { ++loadedCalls; }
};

// Has the same Datas field as TestCatalogue but no kinship with it, so loading one as the other
// can fail only on the class.
class OtherCatalogue : public engine::ScriptableObject {
public:
    std::vector<engine::AssetRef<TestItem>> Datas;
    void Reflect(engine::Reflector& r) override {
        ScriptableObject::Reflect(r);
        r.Field("Datas", Datas);
    }
};

// Has no engine base class, so a Ref to it has to find a component through an interface.
class IScored {
public:
    virtual ~IScored() = default;
    virtual int Score() const = 0;
};

// Writes "<object>.Awake value=<value> buddy=<buddy's object or none>" when it wakes.
class Probe : public engine::Behaviour, public IScored {
public:
    // Shared by all probes and not owned by them. Whoever sets it must set it back to null before
    // the vector dies, because Write goes through the raw pointer.
    static inline std::vector<std::string>* journal = nullptr;

    int value = 0;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Probe> buddy;
    std::vector<engine::Ref<Probe>> others;
    engine::Ref<IScored> scored;
    engine::AssetRef<TestItem> item;

    int Score() const override { return value; }

    void Awake() override {
        // Shows which fields were already filled in at wake time; an unset buddy gives "none"
        // instead of a call to name().
        Write("Awake value=" + std::to_string(value) + " buddy=" + (buddy ? buddy->name() : "none"));
    }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }

    void Reflect(engine::Reflector& r) override {
        Behaviour::Reflect(r);
        r.Field("value", value);
        r.Field("target", target);
        r.Field("anchor", anchor);
        r.Field("buddy", buddy);
        r.Field("others", others);
        r.Field("scored", scored);
        r.Field("item", item);
    }

private:
    void Write(const std::string& what) {
        if (journal) journal->push_back(name() + "." + what);
    }
};

class Spinner : public engine::Behaviour {
public:
    float speed = 0;  // [deg/s]
    void Reflect(engine::Reflector& r) override {
        Behaviour::Reflect(r);
        r.Field("speed", speed);
    }
};

// Registered as abstract: has a name but cannot be made.
class AbstractPart : public engine::Behaviour {
public:
    virtual void Touch() = 0;
};

// The one Behaviour here that RegisterTestTypes leaves out, so the registry gets no name for it
// from this fixture.
class NotRegistered : public engine::Behaviour {};

// ResourcesTest calls this from its constructor, so it can run many times in one process and
// relies on repeated registration being harmless.
inline void RegisterTestTypes() {
    engine::RegisterAssetTypes();
    engine::TypeRegistry::Register<TestItem>("TestItem");
    engine::TypeRegistry::Register<TestCatalogue>("TestCatalogue");
    engine::TypeRegistry::Register<OtherCatalogue>("OtherCatalogue");
    engine::TypeRegistry::Register<Probe>("Probe");
    engine::TypeRegistry::Register<Spinner>("Spinner");
    engine::TypeRegistry::Register<AbstractPart>("AbstractPart");
}

inline std::string FixturesDir() {
    return std::string(SKYHOP_SOURCE_DIR) + "/tests/engine/assets/fixtures";
}

}  // namespace assettest
