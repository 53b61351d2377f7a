/*
 * Fills a template's flat node table in two ways: by parsing JSON, or by copying a live GameObject
 * tree. Both number nodes depth first, with nodes, components and children as parallel vectors
 * indexed by node. Parsing first appends the nodes and queues their components, then makes a
 * scratch object per queued component to check its class and fields and to turn path references
 * into node and component indices. Copying first numbers the whole tree, then writes the component
 * fields with references in that same index form. Neither route can encode references until the
 * node table is complete.
 */
#include "engine/assets/Template.h"

#include <functional>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/TypeRegistry.h"
#include "engine/assets/detail/JsonReflect.h"
#include "engine/assets/detail/Loading.h"
#include "engine/assets/detail/TemplateData.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

using detail::Json;
using detail::TemplateData;

namespace {

// Bounds the recursion of ParseNode. The root is depth 0, so a node at depth 64 passes and one at
// 65 fails; nodes copied in by Embed are not counted.
constexpr int kMaxDepth = 64;

// The node keys that are plain values, read through Reflect like any record.
struct NodeRecord {
    // The member order matters: ParseNode fills this record by position.
    std::string name;
    std::string tag;
    int layer = 0;
    bool active = true;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale;

    void Reflect(Reflector& r) {
        r.Field("name", name);
        r.Field("tag", tag);
        r.Field("layer", layer);
        r.Field("active", active);
        r.Field("localPosition", localPosition);
        r.Field("localRotation", localRotation);
        r.Field("localScale", localScale);
    }
};

// A key added to NodeRecord::Reflect must be listed here too, since ParseNode refuses unlisted
// keys before it reads the record.
bool IsNodeKey(const std::string& key) {
    static const char* const keys[] = {"name",          "tag",           "layer",      "active",
                                       "localPosition", "localRotation", "localScale", "components",
                                       "children",      "template"};
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

std::string BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Handles one document: ParseNode for the root, then ValidateComponents, which passes this object
// to the JSON reader so that references arrive in OnRef. It keeps references to the path, options
// and data, so they must outlive it.
class Parser final : public detail::RefHandler {
public:
    Parser(const std::string& path, const detail::LoadOptions& options, TemplateData& data)
        : path(path), options(options), d(data) {}

    std::string error;

    // Appends the node and then its subtree, so a parent's index is lower than those of its
    // children. Returns false at the first problem, leaving the table partly filled.
    bool ParseNode(const Json& j, const std::string& ptr, int parent, int depth) {
        if (!j.is_object())
            return Fail(ptr, "expected an object (an object node), got " + detail::KindName(j));
        if (depth > kMaxDepth) return Fail(ptr, "nodes nested too deeply");
        for (const auto& [key, value] : j.items())
            if (!IsNodeKey(key)) return Fail(ptr + "/" + detail::PointerToken(key), "unknown key");

        // The slot this node will take. An embedded template's root lands on the same index, so
        // the code below treats both cases alike.
        int index = static_cast<int>(d.nodes.size());
        if (j.contains("template")) {
            if (!Embed(j["template"], ptr + "/template", parent)) return false;
        } else {
            Template::Node node;
            // The file's root is named after the file ("Props/Crate" gives "Crate"); a "name" key
            // read below replaces either default.
            node.name = parent < 0 ? BaseName(path) : "GameObject";
            node.parent = parent;
            d.nodes.push_back(std::move(node));
            d.components.emplace_back();
            d.children.emplace_back();
            if (parent >= 0) d.children[parent].push_back(index);
        }

        // Taken after the tables have grown, and not used once children are parsed, because their
        // push_backs may move the nodes.
        Template::Node& node = d.nodes[index];
        // The current values are the defaults the JSON is read over. For an embedded template they
        // are the nested root's, so {"template": "Props/Crate", "layer": 3} is a crate with
        // another layer.
        NodeRecord record{node.name,          node.tag,           node.layer,     node.active,
                          node.localPosition, node.localRotation, node.localScale};
        detail::JsonReader reader(j, {}, ptr);
        reader.Value(record);
        if (!reader.errors().empty()) return FailLine(reader.errors().front());
        if (record.layer < 0 || record.layer > 31) return Fail(ptr + "/layer", "a layer is 0..31");
        node.name = std::move(record.name);
        node.tag = std::move(record.tag);
        node.layer = record.layer;
        node.active = record.active;
        node.localPosition = record.localPosition;
        node.localRotation = record.localRotation;
        node.localScale = record.localScale;

        // On an embedded root these are appended after the nested template's own components, and
        // the children below likewise after its own children.
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array())
                return Fail(ptr + "/components", "expected an array, got " + detail::KindName(list));
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!AddComponent(list[i], ptr + "/components/" + std::to_string(i), index)) return false;
            }
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array())
                return Fail(ptr + "/children", "expected an array, got " + detail::KindName(list));
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!ParseNode(list[i], ptr + "/children/" + std::to_string(i), index, depth + 1))
                    return false;
            }
        }
        return true;
    }

    // Classes first (so references can look at every component), then the fields.
    bool ValidateComponents() {
        // Just the components written in this document are queued; embedded ones were copied with
        // their factory and fields.
        for (Pending& p : pending) {
            detail::ComponentData& c = d.components[p.node][p.index];
            if (!TypeRegistry::IsRegistered(c.className))
                return Fail(p.pointer + "/class", "unknown class \"" + c.className + "\"");
            if (!TypeRegistry::IsComponentClass(c.className))
                return Fail(p.pointer + "/class", "\"" + c.className + "\" is not a component class");
            c.factory = TypeRegistry::FactoryOf(c.className);
            if (!c.factory)
                return Fail(p.pointer + "/class",
                            "the class \"" + c.className + "\" cannot be created (it is abstract)");
            // The exact type is compared, so a plain Transform is refused while a subclass passes
            // and is flagged as replacing it. The flag is kept in both the internal and the public
            // component list.
            Object* sample = Scratch(p.node, p.index);
            if (typeid(*sample) == typeid(Transform))
                return Fail(
                    p.pointer + "/class",
                    "every object has a Transform: give its pose with localPosition, localRotation and "
                    "localScale");
            c.replacesTransform = dynamic_cast<Transform*>(sample) != nullptr;
            d.nodes[p.node].components[p.index].replacesTransform = c.replacesTransform;
        }
        // Counts embedded components as well: a nested root that brings one Transform subclass and
        // gains another here has two and fails.
        for (std::size_t n = 0; n < d.nodes.size(); ++n) {
            int transforms = 0;
            for (const auto& c : d.components[n]) transforms += c.replacesTransform ? 1 : 0;
            if (transforms > 1)
                return Fail(PointerOfNode(static_cast<int>(n)), "more than one Transform component");
        }
        for (Pending& p : pending) {
            detail::ComponentData& c = d.components[p.node][p.index];
            // A missing "fields" was queued as null, so it and an explicit null both leave
            // c.fields unset.
            if (p.fields.is_null()) continue;
            const std::string prefix = p.pointer + "/fields";
            if (!p.fields.is_object())
                return Fail(prefix, "expected an object, got " + detail::KindName(p.fields));
            detail::JsonReader::Options readOptions;
            readOptions.strict = true;
            readOptions.checkAssets = true;
            readOptions.refs = this;
            detail::JsonReader reader(p.fields, readOptions, prefix);
            Object* target = Scratch(p.node, p.index);
            // Reading into the scratch object is the type check. On the way OnRef rewrites the
            // references inside p.fields.
            reader.Value(*target);
            std::vector<std::string> problems = reader.errors();
            if (problems.empty() && options.resolveAssets)
                detail::ResolveAssetFields(*target, prefix, problems);
            if (!problems.empty()) return FailLine(problems.front());
            // Moved out last, so the stored JSON holds the rewritten references instead of the
            // paths.
            c.fields = std::make_shared<const Json>(std::move(p.fields));
        }
        return true;
    }

    // Turns one object path into indices. Null and an empty path are left as they stand, meaning
    // no reference; a problem is reported through the reader, which ValidateComponents checks
    // afterwards.
    void OnRef(detail::JsonReader& reader, const ObjectRefField& field, const Json& value) override {
        if (value.is_null()) return;
        std::string refPath;
        std::string component;
        if (value.is_string()) {
            refPath = value.get<std::string>();
            if (refPath.empty()) return;
        } else if (value.is_object() && value.contains("path") && value["path"].is_string()) {
            refPath = value["path"].get<std::string>();
            for (const auto& [key, v] : value.items()) {
                if (key == "path") continue;
                if (key == "component" && v.is_string()) {
                    component = v.get<std::string>();
                    continue;
                }
                reader.Fail("a reference is \"Path/To/Object\" or {\"path\": ..., \"component\": \"Class\"}");
                return;
            }
        } else {
            reader.Fail(
                "expected an object path (\"Child/Sub\" or {\"path\": ..., \"component\": ...}), got " +
                detail::KindName(value));
            return;
        }
        if (refPath.empty()) return;
        // Paths start at the document's root node, whichever node holds the component, and leave
        // out the root's own name: "Child/Sub" is a grandchild of the root.
        const int node = d.Resolve(0, refPath);
        if (node < 0) {
            reader.Fail("no object at \"" + refPath + "\"");
            return;
        }
        // A named component is looked up by class. Without a name the field's type decides:
        // GameObject or Object means the node itself, Transform or Component means its transform,
        // and another type takes the first component the field can hold.
        int which = detail::kGameObject;
        const std::type_info& type = *field.type;
        if (!component.empty()) {
            which = FindComponent(node, field,
                                  [&](Object* s) { return TypeRegistry::IsInstanceOf(s, component); });
            if (which == kNone) {
                reader.Fail("\"" + refPath + "\" has no " + component);
                return;
            }
            if (which == kWrongType) {
                reader.Fail("the " + component + " of \"" + refPath + "\" is not of this field's type");
                return;
            }
        } else if (type == typeid(GameObject) || type == typeid(Object)) {
            which = detail::kGameObject;
        } else if (type == typeid(Transform) || type == typeid(engine::Component)) {
            which = detail::kTransform;
        } else {
            which = FindComponent(node, field, [](Object*) { return true; });
            if (which < 0) {
                reader.Fail("\"" + refPath + "\" has no component of this field's type");
                return;
            }
        }
        // Relies on value being a reference into p.fields, which is not const, so the cast is
        // allowed. A path to node 4 whose second listed component is meant becomes {"$node": 4,
        // "$comp": 1}.
        const_cast<Json&>(value) = Json{{"$node", node}, {"$comp", which}};
    }

private:
    // Both are negative so that neither can be mistaken for a component index; the search by field
    // type rejects them with one test below zero.
    static constexpr int kNone = -10;
    static constexpr int kWrongType = -11;

    // A component waiting for ValidateComponents. It is addressed by indices because the vectors
    // still grow while nodes are parsed, and it has its own copy of the fields for OnRef to edit.
    struct Pending {
        int node;
        int index;
        std::string pointer;
        Json fields;
    };

    // Copies a nested template's nodes to the end of the tables, shifting parent indices. With 5
    // nodes present, nested node 2 under nested node 1 becomes node 7 under node 6, and the nested
    // root goes under the given parent.
    bool Embed(const Json& ref, const std::string& ptr, int parent) {
        if (!ref.is_string()) return Fail(ptr, "expected a template path, got " + detail::KindName(ref));
        const std::string nestedPath = ref.get<std::string>();
        Result<std::shared_ptr<Template>> loaded = detail::LoadTemplateQuiet(nestedPath);
        if (!loaded) return Fail(ptr, "in \"" + nestedPath + "\": " + loaded.error());
        if (!*loaded) return Fail(ptr, "no template at \"" + nestedPath + "\"");
        const std::shared_ptr<Template> nested = loaded.take();
        const TemplateData& n = nested->data();
        const int offset = static_cast<int>(d.nodes.size());
        for (std::size_t i = 0; i < n.nodes.size(); ++i) {
            Template::Node node = n.nodes[i];
            node.parent = i == 0 ? parent : node.parent + offset;
            d.nodes.push_back(std::move(node));
            std::vector<detail::ComponentData> comps = n.components[i];
            // The fields are shared and keep indices counted from the nested root, so the shift is
            // recorded beside them. It adds up over levels: embedded at 5, then that tree at 3,
            // gives 8.
            for (auto& c : comps) c.scopeBase += offset;
            d.components.push_back(std::move(comps));
            d.children.emplace_back();
            const int index = offset + static_cast<int>(i);
            // The parent's entry in children already exists, because parents come before their
            // children in the nested order too.
            if (d.nodes[index].parent >= 0) d.children[d.nodes[index].parent].push_back(index);
        }
        return true;
    }

    // Checks the shape alone; the class name and the fields are checked in ValidateComponents,
    // once the whole tree is known.
    bool AddComponent(const Json& j, const std::string& ptr, int node) {
        if (!j.is_object())
            return Fail(ptr,
                        "expected a component {\"class\": ..., \"fields\": ...}, got " + detail::KindName(j));
        for (const auto& [key, value] : j.items())
            if (key != "class" && key != "fields")
                return Fail(ptr + "/" + detail::PointerToken(key),
                            "unknown key (a component has \"class\" and \"fields\")");
        if (!j.contains("class") || !j["class"].is_string())
            return Fail(ptr + "/class", "expected a class name");
        detail::ComponentData c;
        c.className = j["class"].get<std::string>();
        c.scopeBase = 0;
        const int index = static_cast<int>(d.components[node].size());
        // The two component lists must grow together, since one index serves both. The false is
        // provisional until the class has been sampled.
        d.components[node].push_back(c);
        d.nodes[node].components.push_back({c.className, false});
        pending.push_back({node, index, ptr, j.contains("fields") ? j["fields"] : Json()});
        return true;
    }

    // Returns the sample object of a component, made on first use and kept as long as the parser,
    // or null if its class has no factory. Growing the lists moves the unique_ptrs and not the
    // objects, so pointers returned earlier stay valid.
    Object* Scratch(int node, int k) {
        if (scratch.size() < d.nodes.size()) scratch.resize(d.nodes.size());
        auto& list = scratch[node];
        if (list.size() < d.components[node].size()) list.resize(d.components[node].size());
        if (!list[k]) {
            const auto& c = d.components[node][k];
            TypeRegistry::Factory factory = c.factory ? c.factory : TypeRegistry::FactoryOf(c.className);
            if (factory) list[k] = factory();
        }
        return list[k].get();
    }

    // The first component of the node that `match` accepts and the field can hold; kWrongType
    // when only components the field cannot hold matched.
    template <class Match>
    int FindComponent(int node, const ObjectRefField& field, Match match) {
        int result = kNone;
        for (std::size_t k = 0; k < d.components[node].size(); ++k) {
            Object* s = Scratch(node, static_cast<int>(k));
            if (!s || !match(s)) continue;
            // The trial assignment is the type test: set reports whether the field accepts the
            // object, and the field is then cleared so it keeps no pointer to a sample.
            if (field.set(field.ref, s)) {
                field.set(field.ref, nullptr);
                return static_cast<int>(k);
            }
            // The search goes on, since a later match may still fit the field.
            result = kWrongType;
        }
        return result;
    }

    // Cuts a component's pointer back to its node: "/template/children/0/components/1" gives
    // "/template/children/0".
    std::string PointerOfNode(int node) const {
        for (const Pending& p : pending)
            if (p.node == node) return p.pointer.substr(0, p.pointer.rfind("/components/"));
        return "/template";
    }

    bool Fail(const std::string& pointer, const std::string& reason) {
        return FailLine(pointer + ": " + reason);
    }
    // Keeps the first failure and ignores later ones. Returning false lets callers report and
    // leave in one statement.
    bool FailLine(const std::string& line) {
        if (error.empty()) error = detail::FileLabel(path) + ": " + line;
        return false;
    }

    const std::string& path;
    const detail::LoadOptions& options;
    TemplateData& d;
    std::vector<Pending> pending;
    std::vector<std::vector<std::unique_ptr<Object>>> scratch;
};

}  // namespace

// Walks down one name per step and returns the node index, or -1. Among siblings with the same
// name the first wins with no backtracking, so "A/B" fails if just the second "A" has a "B".
int TemplateData::Resolve(int scopeRoot, std::string_view refPath) const {
    if (scopeRoot < 0 || scopeRoot >= static_cast<int>(nodes.size())) return -1;
    if (refPath.empty() || refPath == ".") return scopeRoot;
    int node = scopeRoot;
    std::size_t start = 0;
    // For "A/B" start goes 0, 2, 4 and the loop ends past the size of 3. The equal case lets a
    // trailing slash count as a step with an empty name.
    while (start <= refPath.size()) {
        std::size_t end = refPath.find('/', start);
        if (end == std::string_view::npos) end = refPath.size();
        const std::string_view step = refPath.substr(start, end - start);
        int next = -1;
        for (int child : children[node]) {
            if (nodes[child].name == step) {
                next = child;
                break;
            }
        }
        if (next < 0) return -1;
        node = next;
        start = end + 1;
    }
    return node;
}

Template::Template() : impl(std::make_unique<detail::TemplateData>()) {}
Template::~Template() = default;

// Needs at least one node, which parsing and FromObject provide; a newly constructed Template has
// none.
const std::string& Template::rootName() const {
    return impl->nodes.front().name;
}
const std::vector<Template::Node>& Template::nodes() const {
    return impl->nodes;
}
int Template::FindNode(std::string_view path) const {
    return impl->Resolve(0, path);
}

// An exact name match needs no object; otherwise a temporary sample is made to test for a derived
// class. A plain Transform is not in the component list, so it does not count here.
bool Template::RootHas(std::string_view className) const {
    for (const detail::ComponentData& c : impl->components.front()) {
        if (c.className == className) return true;
        if (!c.factory) continue;
        std::unique_ptr<Object> sample = c.factory();
        if (TypeRegistry::IsInstanceOf(sample.get(), className)) return true;
    }
    return false;
}

Result<std::shared_ptr<Template>> detail::ParseTemplateDocument(const Json& document, const std::string& path,
                                                                const LoadOptions& options) {
    for (const auto& [key, value] : document.items()) {
        if (key != "template") {
            return Error{FileLabel(path) + ": /" + PointerToken(key) +
                         ": unknown key (a template file has \"template\")"};
        }
    }
    auto t = std::make_shared<Template>();
    TemplateData& d = TemplateData::Of(*t);
    Parser parser(path, options, d);
    // The second pass runs only if the first succeeded, because references may point to nodes
    // anywhere in the tree.
    if (!parser.ParseNode(document["template"], "/template", -1, 0) || !parser.ValidateComponents()) {
        return Error{parser.error};
    }
    TemplateData::SetPath(*t, path);
    // The asset takes the root's final name, so a "name" key in the file wins over the file name.
    t->SetName(t->rootName());
    return t;
}

// Parses text already in memory. The path labels errors, supplies the root's default name and is
// recorded on the template.
Result<std::shared_ptr<Template>> Template::Parse(std::string_view json, std::string path) {
    Result<Json> document = ParseOrderedJson(json, detail::FileLabel(path));
    if (!document) return Error{document.error()};
    if (!document->is_object())
        return Error{detail::FileLabel(path) + ": expected a JSON object, got " +
                     detail::KindName(*document)};
    return detail::ParseTemplateDocument(*document, path, {});
}

namespace {

// Writes a live tree's references: inside the tree by node and component, outside it by handle.
class CopyEncoder final : public detail::JsonWriter::Encoder {
public:
    CopyEncoder(TemplateData& d) : d(d) {}
    // Maps each copied object to its node and component index. It must cover the whole tree before
    // fields are written, or an inner reference would be encoded as an outside one.
    std::unordered_map<const Object*, std::pair<int, int>> targets;

    Json EncodeRef(const ObjectRefField& field) override {
        Object* o = field.get(field.ref);
        if (!o) return nullptr;
        auto it = targets.find(o);
        if (it != targets.end()) return Json{{"$node", it->second.first}, {"$comp", it->second.second}};
        // Each outside reference takes a new slot, even for an object met before; the first is
        // {"$ext": 0}.
        d.externals.emplace_back(o);
        return Json{{"$ext", d.externals.size() - 1}};
    }
    Json EncodeAsset(AssetField& field) override {
        std::shared_ptr<void> held = field.Held();
        if (!held) return nullptr;
        // The template's data takes a share of the asset, keeping it alive while the data exists.
        d.heldAssets.push_back(std::move(held));
        return Json{{"$asset", d.heldAssets.size() - 1}, {"path", field.Path()}};
    }

private:
    TemplateData& d;
};

}  // namespace

std::shared_ptr<Template> Template::FromObject(const GameObject* root) {
    if (!root) return nullptr;
    auto t = std::make_shared<Template>();
    TemplateData& d = TemplateData::Of(*t);
    CopyEncoder encoder(d);
    std::vector<std::vector<Object*>> live;  // per node, the components copied

    // Limits the error to one line per class and call, however many such components the tree has.
    std::unordered_set<std::string> reported;
    std::function<void(const GameObject*, int)> visit = [&](const GameObject* go, int parent) {
        const int index = static_cast<int>(d.nodes.size());
        Node node;
        node.name = go->name();
        node.tag = go->tag();
        node.layer = go->layer();
        node.active = go->activeSelf();
        const Transform* tr = go->transform();
        node.localPosition = tr->localPosition();
        node.localRotation = tr->localRotation();
        node.localScale = tr->localScale();
        node.parent = parent;
        d.nodes.push_back(std::move(node));
        d.components.emplace_back();
        d.children.emplace_back();
        live.emplace_back();
        if (parent >= 0) d.children[parent].push_back(index);
        encoder.targets[go] = {index, detail::kGameObject};
        for (const auto& owned : go->components()) {
            Component* c = owned.get();
            // The pose is already in the node, so a plain Transform is just recorded as a
            // reference target. A subclass goes on to be copied as a component.
            if (typeid(*c) == typeid(Transform)) {
                encoder.targets[c] = {index, detail::kTransform};
                continue;
            }
            const std::string className = TypeRegistry::NameOf(c);
            TypeRegistry::Factory factory = className.empty() ? nullptr : TypeRegistry::FactoryOf(className);
            // Skipped components are not added to targets, so a copied field that points to one is
            // encoded as an outside reference to the live component.
            if (!factory) {
                const std::string what = typeid(*c).name();
                if (reported.insert(what).second)
                    Debug::LogError("Instantiate: a component of \"" + go->name() +
                                    "\" is of an unregistered class and is not copied");
                continue;
            }
            detail::ComponentData data;
            data.className = className;
            data.factory = factory;
            data.replacesTransform = dynamic_cast<Transform*>(c) != nullptr;
            // Recorded before the push below, so the current size is the index the component will
            // have.
            encoder.targets[c] = {index, static_cast<int>(d.components[index].size())};
            d.nodes[index].components.push_back({className, data.replacesTransform});
            d.components[index].push_back(std::move(data));
            live[index].push_back(c);
        }
        for (const Transform* child : tr->Children()) visit(child->gameObject(), index);
    };
    visit(root, -1);

    // Runs after the whole visit, when targets is complete. Entry k of live matches entry k of the
    // components, as both were appended together.
    for (std::size_t n = 0; n < live.size(); ++n) {
        for (std::size_t k = 0; k < live[n].size(); ++k) {
            detail::JsonWriter writer(&encoder, true);
            writer.Value(*live[n][k]);
            d.components[n][k].fields = std::make_shared<const Json>(std::move(writer.result()));
        }
    }
    t->SetName(t->rootName());
    return t;
}

}  // namespace engine
