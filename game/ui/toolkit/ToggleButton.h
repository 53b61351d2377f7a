// The toolkit's two-state button: a click flips the state, raises the events and redraws every
// configured image and title.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace KilnExtension::GUI {

// One part of the button's look; either part may be left empty.
struct ToggleConfigs {
    engine::Ref<engine::Image> MainImage;  // shows the state; none: no sprite is set
    bool SetNativeSize = false;            // resize MainImage to its sprite after each change
    engine::AssetRef<engine::Sprite> DisableSprite;
    engine::AssetRef<engine::Sprite> ActiveSprite;
    engine::Ref<engine::Text> TitleText;  // shows the state; none: no title is set
    std::string DisableTitle;
    std::string ActiveTitle;

    void Reflect(engine::Reflector& r);
};

class ToggleButton : public engine::Behaviour {
public:
    std::vector<ToggleConfigs> configs;
    engine::Ref<engine::Button> button;  // the button on the same object, fetched at start
    bool isActive = false;

    engine::Event<bool> OnToggle;  // the new state, after a click
    // The object's name and the new state, after a click of any toggle button.
    static inline engine::Event<const std::string&, bool> OnToggleCallback;

    // Wires the button on the same object to OnClick.
    void Start() override;
    // Sets the state and the look without raising anything.
    void SetUp(bool isAtive);
    // Flips the state, raises OnToggle, then OnToggleCallback, then redraws.
    void OnClick();
    void ResetApearance();

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::GUI
