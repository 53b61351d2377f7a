// The parsed form of a template, shared by Template (parse, copies of live trees) and
// Instantiate (private to engine/assets).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/assets/detail/JsonReflect.h"
#include "engine/core/Ref.h"

namespace engine::detail {

// Object references inside a parsed template are stored as {"$node": n, "$comp": k}: node n
// counted from the component's scope root, k the component's index on that node, or kGameObject
// / kTransform. References out of a copied live tree are {"$ext": i}.
inline constexpr int kGameObject = -1;
inline constexpr int kTransform = -2;

struct ComponentData {
    std::string className;
    TypeRegistry::Factory factory = nullptr;
    bool replacesTransform = false;
    int scopeBase = 0;                   // index of the root of the template the fields were written for
    std::shared_ptr<const Json> fields;  // null: no fields
};

struct TemplateData {
    std::vector<Template::Node> nodes;
    std::vector<std::vector<ComponentData>> components;  // per node
    std::vector<std::vector<int>> children;              // per node, in order
    std::vector<Ref<Object>> externals;                  // copies of live trees
    std::vector<std::shared_ptr<void>> heldAssets;       // copies of live trees

    // Node index for a path from `scopeRoot`, or -1.
    int Resolve(int scopeRoot, std::string_view path) const;
    static TemplateData& Of(Template& t) { return *t.impl; }
    static void SetPath(Template& t, std::string path) { t.templatePath = std::move(path); }
};

}  // namespace engine::detail
