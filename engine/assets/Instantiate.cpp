/*
 * Turns template data into live objects and wires up their references. BuildTree works in passes
 * over the node list: it creates objects and components, then reads the stored fields into them,
 * and last points the references that CopyRefs queued during the read. The Instantiate functions
 * reach it through Copy; a live original is first captured as a template, so both kinds share one
 * path. Entries are matched by index, node i to object i and stored component k to built component
 * k, so a pass must not drop or reorder them.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/assets/detail/Build.h"
#include "engine/core/AwakeBatch.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

using detail::Json;

namespace {

// References of a copy: collected while fields are read, pointed once every object exists.
class CopyRefs final : public detail::RefHandler {
public:
    struct Pending {
        ObjectRefField field;
        int node;
        int which;
    };

    explicit CopyRefs(const detail::TemplateData& d) : d(d) {}
    std::vector<Pending> pending;
    // Node index that the references of the component being read count from; BuildTree sets it
    // before each read.
    int scopeBase = 0;

    void OnRef(detail::JsonReader& reader, const ObjectRefField& field, const Json& value) override {
        if (!value.is_object()) {  // null or ""
            field.set(field.ref, nullptr);
            return;
        }
        auto ext = value.find("$ext");
        if (ext != value.end()) {
            // Anything but an unsigned number becomes externals.size(), one past the last index,
            // so the range check below turns it into null.
            const std::size_t i = ext->is_number_unsigned() ? ext->get<std::size_t>() : d.externals.size();
            Object* target = i < d.externals.size() ? d.externals[i].get() : nullptr;
            // set refuses a target of the wrong type and leaves the field alone, so a second call
            // clears it.
            if (!field.set(field.ref, target)) field.set(field.ref, nullptr);
            return;
        }
        auto node = value.find("$node");
        auto comp = value.find("$comp");
        // A malformed reference is skipped, and the field keeps the value it had.
        if (node == value.end() || comp == value.end() || !node->is_number_integer() ||
            !comp->is_number_integer())
            return;
        // Node numbers are relative to the scope: with scopeBase 4, a $node of 2 queues node 6.
        // The range is checked when the reference is resolved.
        pending.push_back({field, scopeBase + node->get<int>(), comp->get<int>()});
    }

private:
    const detail::TemplateData& d;
};

}  // namespace

// With skipRoot the root's slot stays null, its children get no parent here, and references to it
// resolve to null.
detail::BuiltTree detail::BuildTree(const TemplateData& d, Scene* scene, bool skipRoot) {
    BuiltTree built;
    const std::size_t count = d.nodes.size();
    built.objects.assign(count, nullptr);
    built.components.resize(count);

    for (std::size_t i = 0; i < count; ++i) {
        if (skipRoot && i == 0) continue;
        const Template::Node& node = d.nodes[i];
        GameObject* go = scene ? GameObject::Create(node.name, scene) : GameObject::Create(node.name);
        Transform* tr = go->transform();
        // Nodes must come parent first: a parent not yet created would read as null and leave the
        // child at the top.
        if (node.parent >= 0 && built.objects[node.parent])
            tr->SetParent(built.objects[node.parent]->transform(), false);
        if (!node.active) go->SetActive(false);
        if (node.tag != "Untagged") go->SetTag(node.tag);
        if (node.layer != 0) go->SetLayer(node.layer);
        tr->SetLocalPositionAndRotation(node.localPosition, node.localRotation);
        tr->SetLocalScale(node.localScale);
        built.objects[i] = go;
        auto& comps = built.components[i];
        comps.reserve(d.components[i].size());
        for (const ComponentData& c : d.components[i]) {
            std::unique_ptr<Object> made = c.factory ? c.factory() : nullptr;
            auto* component = dynamic_cast<Component*>(made.get());
            if (!component) {
                // The null entry keeps later components at their stored index; a rejected object
                // dies with `made`.
                comps.push_back(nullptr);
                continue;
            }
            made.release();
            comps.push_back(go->AddComponent(std::unique_ptr<Component>(component)));
        }
    }

    CopyRefs refs(d);
    JsonReader::Options options;
    options.refs = &refs;
    options.heldAssets = &d.heldAssets;
    const Json empty;
    // One reader serves the whole tree and its errors pile up, which is why the loop compares
    // counts before and after each component.
    JsonReader reader(empty, options);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < d.components[i].size() && k < built.components[i].size(); ++k) {
            const ComponentData& c = d.components[i][k];
            Component* component = built.components[i][k];
            if (!c.fields || !component) continue;
            refs.scopeBase = c.scopeBase;
            const std::size_t errorsBefore = reader.errors().size();
            const std::size_t refsBefore = refs.pending.size();
            reader.Reset(*c.fields);
            reader.Value(*static_cast<Object*>(component));
            if (reader.errors().size() != errorsBefore) {
                // A failed list read drops its new elements: their references must not be set.
                refs.pending.resize(refsBefore);
                Debug::LogError("Instantiate: " + c.className + " on \"" + d.nodes[i].name +
                                "\": " + reader.errors().back());
            }
        }
    }
    // A node index out of range, a skipped root or a component that was not made ends as a null
    // target, which clears the field.
    for (const CopyRefs::Pending& p : refs.pending) {
        GameObject* go = p.node >= 0 && p.node < static_cast<int>(count) ? built.objects[p.node] : nullptr;
        Object* target = nullptr;
        if (go) {
            if (p.which == kGameObject) {
                target = go;
            } else if (p.which == kTransform) {
                target = go->transform();
            } else if (p.which >= 0 && p.which < static_cast<int>(built.components[p.node].size())) {
                target = built.components[p.node][p.which];
            }
        }
        if (!p.field.set(p.field.ref, target)) p.field.set(p.field.ref, nullptr);
    }
    return built;
}

namespace {

// Needs a template with at least one node, and a caller that holds an AwakeBatch. rootComponents
// is filled in stored order, with null for a component that could not be made.
GameObject* Copy(const std::shared_ptr<Template>& original,
                 std::vector<Component*>* rootComponents = nullptr) {
    detail::BuiltTree built = detail::BuildTree(original->data(), nullptr, false);
    GameObject* root = built.objects.front();
    root->SetName(root->name() + "(Clone)");
    if (rootComponents) *rootComponents = std::move(built.components.front());
    return root;
}

GameObject* CopyLive(const GameObject* original, Transform* parent, bool worldPositionStays,
                     std::vector<Component*>* rootComponents) {
    std::shared_ptr<Template> tree = Template::FromObject(original);
    AwakeBatch batch;
    GameObject* root = Copy(tree, rootComponents);
    root->SetName(original->name() + "(Clone)");
    Transform* tr = root->transform();
    // The world pose must be in place before SetParent, which then keeps it when
    // worldPositionStays is true. An unrotated, unscaled original at local x 2 under a parent at x
    // 3 gives a parentless copy at x 5.
    if (!parent || worldPositionStays) {
        tr->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
    }
    if (parent) tr->SetParent(parent, worldPositionStays);
    return root;
}

}  // namespace

GameObject* Instantiate(const std::shared_ptr<Template>& original, Transform* parent,
                        bool worldPositionStays) {
    if (!original) {
        Debug::LogError("Instantiate: the template is null");
        return nullptr;
    }
    AwakeBatch batch;
    GameObject* root = Copy(original);
    if (parent) root->transform()->SetParent(parent, worldPositionStays);
    return root;
}

GameObject* Instantiate(const std::shared_ptr<Template>& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    if (!original) {
        Debug::LogError("Instantiate: the template is null");
        return nullptr;
    }
    AwakeBatch batch;
    GameObject* root = Copy(original);
    if (parent) root->transform()->SetParent(parent, false);
    // The world pose comes last: set before the parenting, it would be taken as a local pose,
    // since SetParent is told not to keep the world one.
    root->transform()->SetPositionAndRotation(position, rotation);
    return root;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->IsAlive()) {
        Debug::LogError("Instantiate: the object to copy is null or destroyed");
        return nullptr;
    }
    return CopyLive(original, parent, worldPositionStays, nullptr);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original || !original->IsAlive()) {
        Debug::LogError("Instantiate: the object to copy is null or destroyed");
        return nullptr;
    }
    std::shared_ptr<Template> tree = Template::FromObject(original);
    AwakeBatch batch;
    GameObject* root = Copy(tree);
    root->SetName(original->name() + "(Clone)");
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->SetPositionAndRotation(position, rotation);
    return root;
}

// Copies the whole object, then finds the counterpart by its place among the copied components.
Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->IsAlive() || !original->gameObject()) {
        Debug::LogError("Instantiate: the component to copy is null or destroyed");
        return nullptr;
    }
    const GameObject* go = original->gameObject();
    // The Transform is not in the copied component list, so it is taken from the copy itself.
    if (typeid(*original) == typeid(Transform))
        return CopyLive(go, parent, worldPositionStays, nullptr)->transform();
    // The copied components of the root, in order: the same rule as Template::FromObject.
    int index = -1;
    // Counts only what gets copied: for a Transform, A, an unregistered U and B, asking for B
    // gives index 1. An unregistered original leaves index at -1.
    int copied = 0;
    for (const auto& c : go->components()) {
        if (typeid(*c) == typeid(Transform)) continue;
        const std::string name = TypeRegistry::NameOf(c.get());
        if (name.empty() || !TypeRegistry::FactoryOf(name)) continue;
        if (c.get() == original) index = copied;
        ++copied;
    }
    std::vector<Component*> rootComponents;
    GameObject* copy = CopyLive(go, parent, worldPositionStays, &rootComponents);
    if (index < 0 || index >= static_cast<int>(rootComponents.size())) {
        Debug::LogError("Instantiate: the component's class is not registered, so the copy has none");
        return nullptr;
    }
    (void)copy;
    return rootComponents[index];
}

}  // namespace engine
