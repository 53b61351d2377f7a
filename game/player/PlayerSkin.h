// Marks the object that holds a character's skin; carries no behaviour.
#pragma once

#include "engine/core/Behaviour.h"

class PlayerSkin : public engine::Behaviour {};
