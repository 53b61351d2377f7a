// Settings shared by the toolkit's looping animations and countdown text.
#pragma once

namespace KilnExtension::Animation {

enum class AnimAxis { X = 0, Y = 1, Z = 2 };
// Where the moving range lies relative to the start: ahead of it, around it, or behind it.
enum class AnimPivot { Positive = 0, Center = 1, Negative = 2 };
enum class TimerType { hour = 0, minute = 1, second = 2 };

}  // namespace KilnExtension::Animation
