// Costs of the asset layer: copying a 500-object template (target < 5 ms), copying a live tree,
// and reading a JSON record.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonUtility.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"

namespace {

using namespace engine;

// A typical small component: a few numbers, a colour, a name and a reference within the tree.
class BenchPart : public Behaviour {
public:
    int id = 0;
    float speed = 0;
    Vector3 offset;
    Color tint;
    std::string label;
    Ref<Transform> group;
    // The quoted names are the keys that the template text writes under "fields", so a field
    // renamed here must be renamed in FiveHundredObjects too.
    void Reflect(Reflector& r) override {
        Behaviour::Reflect(r);
        r.Field("id", id);
        r.Field("speed", speed);
        r.Field("offset", offset);
        r.Field("tint", tint);
        r.Field("label", label);
        r.Field("group", group);
    }
};

// root + 19 groups of 25 leaves + 5 more under the first group = 500 objects, each with a part.
std::string FiveHundredObjects() {
    std::string groups;
    for (int g = 0; g < 19; ++g) {
        std::string leaves;
        const int count = g == 0 ? 30 : 25;
        for (int i = 0; i < count; ++i) {
            char leaf[400];
            // Leaf ids are group * 100 + index, so leaf 7 of group 3 gets 307 and no two leaves
            // share one while a group has at most 100. snprintf cuts off text that outgrows the
            // buffer, which would lose the closing brackets, so a longer leaf needs a larger
            // array.
            std::snprintf(leaf, sizeof leaf,
                          R"(%s{"name": "Leaf %d", "localPosition": [%d, 0, 1.5], "localRotation": [0, %d, 0],
                          "components": [{"class": "BenchPart", "fields": {"id": %d, "speed": 2.5,
                          "offset": [1, 2, 3], "tint": "#80FF00", "label": "leaf", "group": "Group %d"}}]})",
                          i ? "," : "", i, i, i * 7, g * 100 + i, g);
            leaves += leaf;
        }
        char group[200];
        std::snprintf(group, sizeof group,
                      R"(%s{"name": "Group %d", "components": [{"class": "BenchPart", "fields": {"id": %d}}],
                      "children": [)",
                      g ? "," : "", g, g);
        // The group header leaves its children array open; the leaves fill it and "]}" closes
        // array and group.
        groups += group + leaves + "]}";
    }
    return R"({"template": {"name": "Land", "components": [{"class": "BenchPart"}], "children": [)" + groups +
           "]}}";
}

// Registers the part under the class name used in the text, then parses. A parse error is logged
// and comes back as null, which callers must check.
std::shared_ptr<Template> MakeTemplate() {
    TypeRegistry::Register<BenchPart>("BenchPart");
    auto t = Template::Parse(FiveHundredObjects(), "Bench/Land");
    if (!t) Debug::LogError(t.error());
    return t ? t.take() : nullptr;
}

void BM_InstantiateTemplate500(benchmark::State& state) {
    // Declared first, so it is destroyed last and outlives the template.
    Loop loop;
    std::shared_ptr<Template> t = MakeTemplate();
    // The count is checked because the item rate below assumes 500 objects per copy.
    if (!t || t->objectCount() != 500) {
        state.SkipWithError("template did not parse to 500 objects");
        return;
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(t);
        benchmark::DoNotOptimize(copy);
        // Removing the copy is kept out of the time, and doing it each round stops copies from
        // piling up in the scene.
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_InstantiateTemplate500)->Unit(benchmark::kMillisecond);

void BM_CopyLiveTree500(benchmark::State& state) {
    Loop loop;
    std::shared_ptr<Template> t = MakeTemplate();
    if (!t) {
        state.SkipWithError("template did not parse");
        return;
    }
    // Made once outside the timing and kept alive throughout, as every timed copy reads from it.
    GameObject* original = Instantiate(t);
    for (auto _ : state) {
        GameObject* copy = Instantiate(original);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyLiveTree500)->Unit(benchmark::kMillisecond);

// Times parsing alone: the text is built beforehand, and no objects are created. Each result is
// dropped within its iteration, so freeing it counts too.
void BM_ParseTemplate500(benchmark::State& state) {
    TypeRegistry::Register<BenchPart>("BenchPart");
    const std::string text = FiveHundredObjects();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Template::Parse(text, "Bench/Land"));
    }
}
BENCHMARK(BM_ParseTemplate500)->Unit(benchmark::kMillisecond);

// A plain struct, not a Behaviour: one Reflect serves both writing and reading.
struct Record {
    int id = 0;
    std::string name;
    std::vector<float> values;
    void Reflect(Reflector& r) {
        r.Field("id", id);
        r.Field("name", name);
        r.Field("values", values);
    }
};

void BM_JsonRecordRoundTrip(benchmark::State& state) {
    Record record{42, "player", {1.5f, 2.25f, 3.125f, 0.1f}};
    for (auto _ : state) {
        const std::string json = JsonUtility::ToJson(record);
        // A fresh record each round, so filling the empty string and vector is part of the cost.
        Record back;
        benchmark::DoNotOptimize(JsonUtility::FromJsonOverwrite(json, back));
    }
}
BENCHMARK(BM_JsonRecordRoundTrip);

}  // namespace
