// An item view that shows a content record's name, description and icon.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "kiln/datas/BaseData.h"
#include "kiln/gui/ItemView.h"

namespace KilnExtension::GUI {

// T: a BaseData. Each of the three parts is optional.
template <class T>
class BaseDataView : public ItemView<T> {
    static_assert(std::is_base_of_v<BaseData, T>, "BaseDataView shows BaseData records");

public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Image> avatarImage;
    bool setNativeSizeAvatar = false;  // size the icon to its picture

    void SetData(std::shared_ptr<T> data, int index) override {
        ItemView<T>::SetData(data, index);
        if (!data) return;
        if (nameText) nameText->SetText(data->Name);
        if (descriptionText) descriptionText->SetText(data->Description);
        if (avatarImage) {
            avatarImage->SetSprite(data->Avatar.shared());
            if (setNativeSizeAvatar) avatarImage->SetNativeSize();
        }
    }

    void Reflect(engine::Reflector& r) override {
        ItemView<T>::Reflect(r);
        r.Field("nameText", nameText);
        r.Field("descriptionText", descriptionText);
        r.Field("avatarImage", avatarImage);
        r.Field("setNativeSizeAvatar", setNativeSizeAvatar);
    }
};

}  // namespace KilnExtension::GUI
