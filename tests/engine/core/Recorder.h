// Test fixture for engine/core: a behaviour that writes every hook it receives into a shared
// journal ("Name.Hook"), so ordering faults show as a wrong sequence.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"

namespace coretest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Behaviour {
public:
    static inline Journal* journal = nullptr;

    // Optional reactions, run after the hook is journaled.
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy;
    bool recordFrameHooks = true;  // Update/FixedUpdate/LateUpdate lines

    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Hook("Start", onStart); }
    void FixedUpdate() override { FrameHook("FixedUpdate", onFixedUpdate); }
    void Update() override { FrameHook("Update", onUpdate); }
    void LateUpdate() override { FrameHook("LateUpdate", onLateUpdate); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }

    void Write(const std::string& what) const {
        if (journal) journal->push_back(name() + "." + what);
    }

private:
    void Hook(const char* what, const std::function<void(Recorder&)>& then) {
        Write(what);
        if (then) then(*this);
    }
    void FrameHook(const char* what, const std::function<void(Recorder&)>& then) {
        if (recordFrameHooks) Write(what);
        if (then) then(*this);
    }
};

// A fresh loop per test, with the journal wired in. The journal outlives the loop, so the
// teardown's OnDisable/OnDestroy lines land somewhere valid.
class CoreTest : public ::testing::Test {
protected:
    CoreTest() { Recorder::journal = &journal; }
    ~CoreTest() override {
        loop.Reset();
        Recorder::journal = nullptr;
    }

    Recorder* Make(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        return go->AddComponent<Recorder>();
    }

    // The journal so far, then empties it.
    Journal Take() {
        Journal out;
        out.swap(journal);
        return out;
    }

    Journal journal;
    engine::Loop loop;
};

}  // namespace coretest
