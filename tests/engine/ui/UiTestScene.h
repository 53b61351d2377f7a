// Test fixture for engine/ui: a loop with an 800x600 screen, an EventSystem and a root overlay
// canvas, helpers to build rectangles and graphics, a recorder of handler calls, and a camera
// stand-in for camera and world canvases.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ICameraProjector.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"

namespace uitest {

using namespace engine;

// Writes "Object:Event" for every pointer event it gets into the shared journal.
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    static inline std::vector<std::string>* journal = nullptr;
    void Write(const char* what) const {
        if (journal) journal->push_back(name() + ":" + what);
    }
    void OnPointerEnter(PointerEventData&) override { Write("Enter"); }
    void OnPointerExit(PointerEventData&) override { Write("Exit"); }
    void OnPointerDown(PointerEventData&) override { Write("Down"); }
    void OnPointerUp(PointerEventData&) override { Write("Up"); }
    void OnPointerClick(PointerEventData&) override { Write("Click"); }
};

// Also receives drags.
class DragRecorder : public Recorder,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    void OnInitializePotentialDrag(PointerEventData&) override { Write("InitDrag"); }
    void OnBeginDrag(PointerEventData&) override { Write("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Write("Drag"); }
    void OnEndDrag(PointerEventData&) override { Write("EndDrag"); }
};

// An orthographic camera at `position` looking along +z, `pixelsPerUnit` screen pixels per metre.
class TestCamera : public Behaviour, public ICameraProjector {
public:
    Vector3 position{0, 0, -10};
    float pixelsPerUnit = 100;

    Vector3 WorldToScreenPoint(const Vector3& p) const override {
        return {(p.x - position.x) * pixelsPerUnit + Screen::width() / 2.0f,
                (p.y - position.y) * pixelsPerUnit + Screen::height() / 2.0f, p.z - position.z};
    }
    Vector3 ScreenToWorldPoint(const Vector3& s) const override {
        return {(s.x - Screen::width() / 2.0f) / pixelsPerUnit + position.x,
                (s.y - Screen::height() / 2.0f) / pixelsPerUnit + position.y, s.z + position.z};
    }
};

// Members are public so table-driven cases can build on the fixture.
class UiTest : public ::testing::Test {
public:
    UiTest() {
        InstallUiHooks();
        Screen::SetCurrentResolution({800, 600, 60});
        Recorder::journal = &journal;
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas");
    }
    ~UiTest() override {
        Recorder::journal = nullptr;
        Screen::ResetToDefaults();
    }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        return c;
    }

    // A rectangle of `size` centred at `position` from its parent's centre (point anchors).
    RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 position = {0, 0},
                            Vector2 size = {100, 100}) {
        GameObject* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetParent(parent, false);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }

    // An image that pointers hit, with a recorder of the events it gets.
    template <class R = Recorder>
    R* MakeTarget(const std::string& name, Transform* parent, Vector2 position = {0, 0},
                  Vector2 size = {100, 100}) {
        RectTransform* rt = MakeRect(name, parent, position, size);
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<R>();
    }

    // Screen point of a canvas-local point of the root overlay canvas (scale 1: centre 400, 300).
    static Vector2 At(float x, float y) { return {400 + x, 300 + y}; }

    void Click(Vector2 p, int pointer = 0) {
        InputFeed::PointerDown(pointer, p);
        InputFeed::PointerUp(pointer, p);
        loop.Step();
    }

    std::string Journal(const char* separator = " ") const {
        std::string s;
        for (const auto& line : journal) s += (s.empty() ? "" : separator) + line;
        return s;
    }

    Loop loop;
    std::vector<std::string> journal;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
