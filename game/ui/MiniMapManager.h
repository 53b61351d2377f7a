// A scene marker for the mini map; it has no behaviour.
#pragma once

#include "engine/core/Behaviour.h"

class MiniMapManager : public engine::Behaviour {};
