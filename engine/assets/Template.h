// Templates: authored trees of objects (name, tag, layer, active flag, transform, components and
// children) parsed once into an immutable node list and copied into scenes by Instantiate.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Result.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;
namespace detail {
struct TemplateData;
}

// File format (<path>.json in the resources folder):
//
//   {"template": {
//      "name": "Land 1",                  // default: the file's name
//      "tag": "Untagged", "layer": 0,     // layer 0..31
//      "active": true,
//      "localPosition": [0, 0, 0],        // any Vector3 form (see JsonUtility.h)
//      "localRotation": [0, 90, 0],       // any Quaternion form: Euler angles or a quaternion
//      "localScale": [1, 1, 1],
//      "components": [
//        {"class": "Checkpoint", "fields": {"respawn": "Spawn", "area": {"path": "Zone", "component":
//        "BoxCollider"}}}
//      ],
//      "children": [
//        { "name": "Spawn", "localPosition": [0, 1, 0] },
//        { "template": "Props/Tree", "name": "Tree 2", "localPosition": [4, 0, 1] }
//      ]
//   }}
//
// Every key is optional. A component whose class is a Transform subclass (RectTransform)
// replaces the object's Transform, keeping the node's pose. A child {"template": "Path"} embeds
// a copy of another template's tree; name, tag, layer, active and the three pose keys given
// beside it override its root's values. Templates that embed each other in a cycle fail to load.
//
// References to objects of the same template (Ref<T> fields) are paths of child names from the
// template's root: "." is the root itself, "Spawn" a child of the root, "Spawn/Marker" a
// grandchild; null or "" is none. A path names an object; the field gets, by its type, that GameObject, its
// Transform, or its first component of the field's type. {"path": "Zone", "component":
// "BoxCollider"} picks a component by registered class name. null is none. A path that names
// nothing, a component the object does not have, or one that is not of the field's type fails
// the load. Fields of an embedded template refer within that template; the outer template can
// refer into an embedded copy through its path ("Tree 2/Trunk"). Where siblings share a name,
// the first one in order is meant.
//
// Loading checks everything once (classes, fields, references) by reading each component's
// fields into a throwaway instance that is on no object: a component's constructor, destructor
// and Reflect must not assume an owner.
class Template final : public Object {
public:
    struct ComponentSpec {
        std::string className;
        bool replacesTransform = false;  // a Transform subclass
    };
    struct Node {
        std::string name;
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vector3 localPosition = Vector3::zero();
        Quaternion localRotation = Quaternion::identity();
        Vector3 localScale = Vector3::one();
        int parent = -1;  // index in nodes(); -1 for the root
        std::vector<ComponentSpec> components;
    };

    Template();
    ~Template() override;

    // The resource path it was loaded from ("" for a template built from a live object).
    const std::string& path() const { return templatePath; }
    // The root object's name (also the Object name).
    const std::string& rootName() const;
    // All nodes, depth first in authored order (embedded templates expanded); nodes()[0] is the
    // root. Never empty.
    const std::vector<Node>& nodes() const;
    const Node& root() const { return nodes().front(); }
    int objectCount() const { return static_cast<int>(nodes().size()); }
    // The node at a path (as object references use them; "" or "." is the root), or -1.
    int FindNode(std::string_view path) const;
    // The root node has a component of this registered class (or one derived from it).
    bool RootHas(std::string_view className) const;

    // Parses template text; `path` is used for nested lookups' messages and path(). The error is
    // "<file>: <JSON pointer>: <reason>".
    static Result<std::shared_ptr<Template>> Parse(std::string_view json, std::string path);
    // A template of a live object tree (its components' current fields). References to objects
    // inside the tree point to the copies when instantiated; references outside it stay on the
    // same objects; assets are shared.
    static std::shared_ptr<Template> FromObject(const GameObject* root);

    const detail::TemplateData& data() const { return *impl; }

private:
    std::unique_ptr<detail::TemplateData> impl;
    std::string templatePath;
    friend struct detail::TemplateData;
};

}  // namespace engine
