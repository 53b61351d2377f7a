// Test fixture for engine/animation: a fresh loop in 1/60 s frames, controllers read from
// fixtures/, captured log lines, and a probe behaviour that acts in Update and records what
// LateUpdate sees, so evaluation order shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/assets/Resources.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"

namespace animtest {

using namespace engine;

class Probe : public Behaviour {
public:
    std::function<void()> onUpdate, onLateUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
};

class AnimationTest : public ::testing::Test {
public:
    AnimationTest() {
        RegisterAnimationTypes();
        Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/tests/engine/animation/fixtures");
    }
    ~AnimationTest() override {
        loop.Reset();
        Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/content");
    }

    Animator* MakeAnimator(const char* controller = "Animations/Player") {
        GameObject* go = GameObject::Create("Model");
        auto* a = go->AddComponent<Animator>();
        a->SetRuntimeAnimatorController(Resources::Load<RuntimeAnimatorController>(controller));
        return a;
    }
    static std::string State(Animator* a) {
        const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        for (const char* s : {"Locomotion", "Falling", "Jump", "Land", "Fly", "Idle", "Tap", "Run"})
            if (info.IsName(s)) return s;
        return "?";
    }

    Loop loop;
    LogCapture log;
};

}  // namespace animtest
