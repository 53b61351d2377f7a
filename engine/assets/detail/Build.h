// Builds the objects of a parsed template (private to engine/assets; Instantiate and the scene
// builder use it inside an AwakeBatch).
#pragma once

#include <vector>

#include "engine/assets/detail/TemplateData.h"

namespace engine {
class Component;
class GameObject;
class Scene;
}  // namespace engine

namespace engine::detail {

struct BuiltTree {
    std::vector<GameObject*> objects;                 // per node (null for a skipped root)
    std::vector<std::vector<Component*>> components;  // per node, as in TemplateData
};

// Creates every node's object (in `scene`, or the active scene), adds the components, reads their
// fields and points references to the new objects. With skipRoot the root node is not made and
// its children become root objects.
BuiltTree BuildTree(const TemplateData& data, Scene* scene, bool skipRoot);

}  // namespace engine::detail
