// One star button of the rate popup: knows its number and reports it when clicked.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

namespace KilnExtension::GUI {

class RateStar : public engine::Behaviour {
public:
    engine::Ref<engine::Image> starImage;   // the picture that lights up
    engine::Ref<engine::Button> getButton;  // the button on the same object, fetched at Start
    int star = 0;                           // its number, 1 for the first star

    // Raised with `star` when the star is clicked.
    engine::Event<int> OnSelect;

    // Hooks the button's click to Click (once).
    void Start() override;

    void SetStar(int value) { star = value; }
    // The star image takes the picture and its native size; nothing without an image.
    void SetSprite(std::shared_ptr<engine::Sprite> picture);
    void Click();

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::GUI
