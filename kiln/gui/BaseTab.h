// One tab of a tabbed popup (GroupGUI): its title and background, whether it is selected, the
// record it stands for, and the click that asks for it to be selected.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace KilnExtension::GUI {

// T: the record a tab stands for (a plain value or a shared record); it must be a reflectable
// field kind.
template <class T>
class BaseTab : public engine::Behaviour {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Image> bgImage;
    std::shared_ptr<engine::Sprite> selectedSprite;
    std::shared_ptr<engine::Sprite> unselectedSprite;
    bool setBGNativeSize = false;  // size the background to its picture at each change
    bool isSelected = false;
    T Data{};

    // Raised by a click on a tab that is not selected yet.
    engine::Event<BaseTab<T>*> OnSelect;

    // Binds the button on the tab's object to OnClick.
    void Start() override {
        engine::Button* button = GetComponent<engine::Button>();
        if (button == nullptr) {
            engine::Debug::LogError("[Kiln Extension] tab \"" + gameObject()->name() + "\" has no Button");
            return;
        }
        button->onClick += [self = engine::Ref<BaseTab<T>>(this)] {
            if (BaseTab<T>* tab = self.get()) tab->OnClick();
        };
    }

    virtual void OnClick() {
        if (!isSelected) OnSelect.Invoke(this);
    }
    virtual void SetData(T data) { Data = std::move(data); }

    void SetSelect(bool isSelect) {
        isSelected = isSelect;
        engine::Image* image = bgImage.get();
        if (image == nullptr) return;
        image->SetSprite(isSelect ? selectedSprite : unselectedSprite);
        if (setBGNativeSize) image->SetNativeSize();
    }
    // Every "_" of the title starts a new line.
    void SetTitle(std::string title) {
        for (char& c : title)
            if (c == '_') c = '\n';
        if (engine::Text* text = titleText.get()) text->SetText(std::move(title));
    }

    void Reflect(engine::Reflector& r) override {
        engine::Behaviour::Reflect(r);
        r.Field("titleText", titleText);
        r.Field("bgImage", bgImage);
        r.Field("selectedSprite", selectedSprite);
        r.Field("unselectedSprite", unselectedSprite);
        r.Field("setBGNativeSize", setBGNativeSize);
        r.Field("isSelected", isSelected);
        r.Field("Data", Data);
    }
};

}  // namespace KilnExtension::GUI
