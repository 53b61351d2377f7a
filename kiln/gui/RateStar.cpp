/*
 * Turns a click on the star's button into an OnSelect event that carries the star's number, so
 * listeners need only this component and not the button.
 */
#include "kiln/gui/RateStar.h"

#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace KilnExtension::GUI {

void RateStar::Start() {
    getButton = GetComponent<engine::Button>();
    if (!getButton) {
        engine::Debug::LogError("[GuiController] RateStar " + gameObject()->name() + " has no Button");
        return;
    }
    engine::Ref<RateStar> self(this);
    // The handler holds a Ref instead of `this`: once the star is destroyed the Ref gives null and
    // a late click does nothing.
    getButton->onClick += [self] {
        if (RateStar* s = self.get()) s->Click();
    };
}

void RateStar::SetSprite(std::shared_ptr<engine::Sprite> picture) {
    engine::Image* image = starImage.get();
    if (!image) return;
    image->SetSprite(std::move(picture));
    // The native size is that of the picture in place, so it is taken after the change.
    image->SetNativeSize();
}

void RateStar::Click() {
    OnSelect.Invoke(star);
}

void RateStar::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("starImage", starImage);
    r.Field("star", star);
}

}  // namespace KilnExtension::GUI
