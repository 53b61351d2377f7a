// Test fixture for the player input: an 800x600 screen with an EventSystem and an overlay canvas,
// the stick area on the left half holding a joystick, the camera-drag area on the right half, and
// a recorder of the stick and drag events.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/AwakeBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/joystick/Joystick.h"
#include "game/input/ControlPositionJoyStick.h"
#include "game/input/FixedTouchField.h"

namespace inputtest {

using engine::Vector2;

class InputTest : public ::testing::Test {
public:
    InputTest() {
        engine::InstallUiHooks();
        engine::Screen::SetCurrentResolution({800, 600, 60});
        BuildScene();
        stickListener = ControlPositionJoyStick::OnChangeMoveInput +=
            [this](Vector2 v) { sticks.push_back(v); };
        dragListener = FixedTouchField::OnChangeMoveInput += [this](Vector2 v) { drags.push_back(v); };
    }
    ~InputTest() override {
        ControlPositionJoyStick::OnChangeMoveInput -= stickListener;
        FixedTouchField::OnChangeMoveInput -= dragListener;
        loop.Reset();
        engine::Screen::ResetToDefaults();
    }

    // An EventSystem and the root overlay canvas.
    void BuildScene() {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }
    // A fresh world for the next case of a table.
    void Restart() {
        loop.Reset();
        sticks.clear();
        drags.clear();
        BuildScene();
    }

    // A rectangle under `parent` (the canvas when null) spanning the anchors, `size` beyond them.
    engine::RectTransform* MakeRect(const char* name, engine::Transform* parent, Vector2 anchorMin,
                                    Vector2 anchorMax, Vector2 size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* rect = go->AddComponent<engine::RectTransform>();
        rect->SetParent(parent ? parent : canvasObject->transform(), false);
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(Vector2::zero());
        return rect;
    }
    // An image that draws but never takes the pointer, as the stick's ring and knob are authored.
    static void Decorate(engine::RectTransform* rect) {
        rect->gameObject()->AddComponent<engine::Image>()->SetRaycastTarget(false);
    }

    // A joystick of type J centred at `anchor` of `parent`: its own 200x200 rectangle, a ring of
    // `ring` canvas units and an 80x80 knob.
    template <class J>
    J* MakeJoystick(engine::Transform* parent, Vector2 anchor = {0.5f, 0.5f}, Vector2 ring = {200, 200}) {
        engine::RectTransform* base = MakeRect("Joystick", parent, anchor, anchor, {200, 200});
        engine::RectTransform* background = MakeRect("Background", base, {0.5f, 0.5f}, {0.5f, 0.5f}, ring);
        engine::RectTransform* handle = MakeRect("Handle", background, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80});
        Decorate(background);
        Decorate(handle);
        J* joystick = base->gameObject()->AddComponent<J>();
        joystick->SetBackground(background);
        joystick->SetHandle(handle);
        return joystick;
    }

    // The stick area (left half) with a FixedJoystick-like control of type J, wired before waking.
    template <class J>
    ControlPositionJoyStick* MakeStickArea(bool disableWhenNotUse, J** joystickOut = nullptr) {
        engine::AwakeBatch batch;
        engine::RectTransform* area = MakeRect("Stick Area", nullptr, {0, 0}, {0.5f, 1}, {0, 0});
        area->gameObject()->AddComponent<engine::Image>();
        J* joystick = MakeJoystick<J>(area);
        auto* control = area->gameObject()->AddComponent<ControlPositionJoyStick>();
        control->_mJoyStick = joystick;
        control->disableWhenNotUse = disableWhenNotUse;
        if (joystickOut) *joystickOut = joystick;
        return control;
    }

    FixedTouchField* MakeLookArea() {
        engine::RectTransform* area = MakeRect("Look Area", nullptr, {0.5f, 0}, {1, 1}, {0, 0});
        area->gameObject()->AddComponent<engine::Image>();
        return area->gameObject()->AddComponent<FixedTouchField>();
    }

    engine::Loop loop;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<Vector2> sticks;
    std::vector<Vector2> drags;
    engine::ListenerId stickListener = 0;
    engine::ListenerId dragListener = 0;
};

// Component-wise comparison with a float tolerance.
inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", " << expected.y << ")";
}

}  // namespace inputtest
