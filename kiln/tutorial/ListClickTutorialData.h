// Authored steps of a guided click tutorial: where each step's highlight sits on the screen.
// Data only; nothing in the toolkit reads it yet.
#pragma once

#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/math/Vector2.h"

namespace engine {
class Reflector;
}

namespace KilnExtension {

class ClickTutorialData {
public:
    engine::Vector2 AnchoredPosition;  // [canvas units]
    engine::Vector2 AnchorMin;         // 0..1 of the parent
    engine::Vector2 AnchorMax;         // 0..1 of the parent
    engine::Vector2 SizeDelta;         // [canvas units]

    void Reflect(engine::Reflector& r);
};

class ListClickTutorialData : public engine::ScriptableObject {
public:
    std::vector<ClickTutorialData> Steps;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension
