// The two animation states the character's animator switches between ("State" parameter).
#pragma once

enum class PlayerAnimationState { Locomotion = 0, Falling = 1 };
