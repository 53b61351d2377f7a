/*
 * Passes a component's name, tag and transform queries to its owning GameObject; without an owner
 * they yield empty text, null or false.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
// A static string, because name() and tag() return references that must outlive the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}
}  // namespace

Component::~Component() = default;

Transform* Component::transform() const {
    return owner ? owner->transform() : nullptr;
}

const std::string& Component::name() const {
    return owner ? owner->name() : EmptyText();
}

void Component::SetName(std::string value) {
    if (owner) owner->SetName(std::move(value));
}

const std::string& Component::tag() const {
    return owner ? owner->tag() : EmptyText();
}

bool Component::CompareTag(std::string_view tag) const {
    return owner && owner->CompareTag(tag);
}

}  // namespace engine
