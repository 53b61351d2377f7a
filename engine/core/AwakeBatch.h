// Defers Awake/OnEnable while a tree of objects is being built, so every component sees the whole
// tree with its fields set when it wakes (template instantiation, scene building).
#pragma once

namespace engine {

// While at least one AwakeBatch lives, components added to objects active in the hierarchy do
// not wake. When the outermost batch ends, each of them that is still alive and on an object
// active in the hierarchy gets Awake and then (if enabled) OnEnable, in the order they were
// added; the others wake when their object is first activated. Nesting is allowed.
class AwakeBatch {
public:
    AwakeBatch();
    ~AwakeBatch();
    AwakeBatch(const AwakeBatch&) = delete;
    AwakeBatch& operator=(const AwakeBatch&) = delete;

    static bool IsOpen();
};

}  // namespace engine
