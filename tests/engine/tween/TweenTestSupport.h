// A loop per test, frames of binary-exact durations, and a journal of what the callbacks saw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tweens.h"

namespace tweentest {

inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class TweenTest : public ::testing::Test {
protected:
    // Frames of 1/8 s add up exactly, so "done after N frames" is not at the mercy of rounding.
    static constexpr float kFrame = 0.125f;

    ~TweenTest() override { engine::Tweens::Clear(); }

    void Frames(int n, float seconds = kFrame) { loop.Run(n, seconds); }

    // Records "<what>@<game or real time>" lines.
    engine::TweenCallback Note(const std::string& what, bool realTime = false) {
        return [this, what, realTime] {
            const double t = realTime ? engine::Time::unscaledTimeAsDouble() : engine::Time::timeAsDouble();
            char buf[32];
            std::snprintf(buf, sizeof buf, "@%g", t);
            journal.push_back(what + buf);
        };
    }
    engine::TweenCallback Mark(const std::string& what) {
        return [this, what] { journal.push_back(what); };
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    engine::Transform* MakeTransform(const std::string& name = "Tweened") {
        return engine::GameObject::Create(name)->transform();
    }

    engine::Loop loop;
    std::vector<std::string> journal;
};

}  // namespace tweentest
