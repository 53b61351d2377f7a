// The skin shop: a pausing screen listing every skin of the skin catalogue, each to be had for a
// rewarded video and put on once owned.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "game/ui/SelectSkinList.h"
#include "kiln/gui/BasePauseGUI.h"

class SkinShopGUI : public KilnExtension::GUI::BasePauseGUI {
public:
    engine::Ref<SelectSkinList> list;
    // The grid the items are laid out in, from the top centre of the list's item parent (the
    // engine's UI has no layout groups).
    int columns = 3;                     // items per row, >= 1
    engine::Vector2 cellSize{300, 380};  // one item's rectangle [canvas units]
    engine::Vector2 spacing{30, 30};     // between two items [canvas units]

    // The pausing open, then one item per skin of DataManager's catalogue, laid out in the grid,
    // each item named after its skin's ID.
    void Open() override;

    void Reflect(engine::Reflector& r) override;

private:
    void LayOut();
};
