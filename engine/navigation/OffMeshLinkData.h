// What an agent knows about the navigation link it stands at (NavMeshAgent::currentOffMeshLinkData).
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class NavMeshLink;

struct OffMeshLinkData {
    bool valid = false;                  // the agent stands at a link start; the rest is empty if not
    bool activated = false;              // the link is switched on (a link switched off is never entered)
    Vector3 startPos = Vector3::zero();  // [m] world point where the agent entered the link
    Vector3 endPos = Vector3::zero();    // [m] world point where the agent leaves it
    Ref<NavMeshLink> owner;              // the link component (none once it is destroyed)
};

}  // namespace engine
