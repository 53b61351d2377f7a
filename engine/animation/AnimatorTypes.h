// The vocabulary of animator controllers: parameter kinds, condition modes, update modes and
// the state snapshot the game reads back (AnimatorStateInfo).
#pragma once

#include <string_view>

#include "engine/assets/Reflector.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

// If / IfNot: a Bool or Trigger is set / not set; Greater / Less: a Float or Int against the
// threshold; Equals / NotEqual: an Int against the threshold.
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// Normal: game time (stands still at time scale 0); UnscaledTime: real time (UI that animates
// during pauses). AnimatePhysics is accepted and runs as Normal.
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

const char* ToString(AnimatorControllerParameterType type);

// Content writes these kinds by name ("Trigger", "Equals", "UnscaledTime") or by number.
template <>
struct FieldTraits<AnimatorControllerParameterType> {
    static void Visit(Reflector& r, AnimatorControllerParameterType& value);
};
template <>
struct FieldTraits<AnimatorConditionMode> {
    static void Visit(Reflector& r, AnimatorConditionMode& value);
};
template <>
struct FieldTraits<AnimatorUpdateMode> {
    static void Visit(Reflector& r, AnimatorUpdateMode& value);
};

// A snapshot of a layer's current (or next) state, as GetCurrentAnimatorStateInfo returns it.
struct AnimatorStateInfo {
    int fullPathHash = 0;   // StringToHash("<layer name>.<state name>")
    int shortNameHash = 0;  // StringToHash("<state name>")
    int tagHash = 0;
    // Progress in clip lengths: 0.5 halfway through the first pass; keeps growing past 1 (the
    // integer part counts the loops, also for a state that does not loop).
    float normalizedTime = 0;
    float length = 0;  // [s] of one pass at speed 1
    float speed = 1;   // the state's own speed
    bool loop = false;

    // `name` is a state name ("Falling") or a full path ("Base Layer.Falling").
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

}  // namespace engine
