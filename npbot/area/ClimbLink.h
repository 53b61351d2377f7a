// Authoring marker of a navigation link that is a climb (a ledge or a ladder); not read at run time.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace NPBot {

enum class ClimbLinkType { Normal = 0, Lader = 1 };

class ClimbLink : public engine::Behaviour {
public:
    ClimbLinkType ClimbType = ClimbLinkType::Normal;
    engine::Ref<engine::Transform> ClimbPoint;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace NPBot
