// Authoring marker of the course tools; no run-time behaviour.
#pragma once

#include "engine/core/Behaviour.h"

namespace NPBot {

class NM_Link_Placer : public engine::Behaviour {};

}  // namespace NPBot
