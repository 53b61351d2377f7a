// What KilnEManager asks of the click-tutorial overlay: point at a button and report the click.
#pragma once

#include <functional>

namespace engine {
class Button;
}

namespace KilnExtension {

class IClickTutorial {
public:
    virtual ~IClickTutorial() = default;
    // Shows the overlay over `button`; `finish` runs once the player has clicked it.
    virtual void Show(engine::Button* button, std::function<void()> finish) = 0;
};

}  // namespace KilnExtension
