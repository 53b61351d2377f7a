// The joystick control as the kit makes it: the ring stays where it is placed.
#pragma once

#include "engine/ui/joystick/Joystick.h"

class FixedJoystick : public engine::Joystick {};
