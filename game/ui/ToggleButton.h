// The game's two-state look: shows a state set from code; it has no click handling and raises
// nothing (the toolkit ToggleButton is the clickable one).
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

struct ToggleConfigs {
    engine::Ref<engine::Image> MainImage;  // must be set: its sprite is always written
    bool SetNativeSize = false;            // resize MainImage to its sprite after each change
    engine::AssetRef<engine::Sprite> DisableSprite;
    engine::AssetRef<engine::Sprite> ActiveSprite;
    bool HasTitle = false;  // TitleText is used
    engine::Ref<engine::Text> TitleText;
    std::string DisableTitle;
    std::string ActiveTitle;

    void Reflect(engine::Reflector& r);
};

class ToggleButton : public engine::Behaviour {
public:
    std::vector<ToggleConfigs> configs;
    bool isActive = false;
    engine::Event<bool> OnToggle;  // never raised by this class; kept for listeners of the look
    static inline engine::Event<const std::string&, bool> OnToggleCallback;  // likewise

    // Sets the state and the look.
    void SetUp(bool isAtive);
    void ResetApearance();

    void Reflect(engine::Reflector& r) override;
};
