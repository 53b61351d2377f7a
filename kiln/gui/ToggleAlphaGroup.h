// A keyboard switch for hiding a whole panel by hand (captures, checks): hold U and press 1 to
// hide the canvas group, 2 to show it again.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
}

namespace KilnExtension::GUI {

class ToggleAlphaGroup : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;  // the group on the same object, fetched at Start

    void Start() override;
    void Update() override;
};

}  // namespace KilnExtension::GUI
