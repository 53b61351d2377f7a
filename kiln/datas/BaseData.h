// The base record of all content: a data asset with an ID (unique in its catalogue and the
// suffix of its preference keys), display texts, an icon and a sort hint. Read-only at run time.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/ui/Sprite.h"

namespace KilnExtension {

class BaseData : public engine::ScriptableObject {
public:
    std::string ID;
    std::string Name;
    std::string Description;
    engine::AssetRef<engine::Sprite> Avatar;  // icon shown in lists and popups
    int SortPriority = 0;                     // order hint for lists

    // Ordinal equality of the IDs; a missing record matches nothing.
    bool HasSameID(const BaseData* data) const { return data != nullptr && data->ID == ID; }
    bool HasSameID(std::string_view compareID) const { return ID == compareID; }

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension

// The game names the content records without the toolkit's namespace.
using BaseData = KilnExtension::BaseData;
