// A scene marker for the mini map, kept beside MiniMapManager under its other spelling; it has no
// behaviour.
#pragma once

#include "engine/core/Behaviour.h"

class MinimapManager : public engine::Behaviour {};
