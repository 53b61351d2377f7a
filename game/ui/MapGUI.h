// The world map: a pausing screen listing every land of every world from the first (bottom) to
// the last, scrolled to the standing land; any reached land can be jumped to for a rewarded
// video.
#pragma once

#include "engine/core/Ref.h"
#include "game/ui/ListLandItem.h"
#include "kiln/gui/BasePauseGUI.h"

namespace engine {
class RectTransform;
}

class MapGUI : public KilnExtension::GUI::BasePauseGUI {
public:
    engine::Ref<ListLandItem> mapItems;
    engine::Ref<engine::RectTransform> content;  // the scrolled content area, the items' parent
    float itemDistance = 220;                    // between two entries [canvas units], > 0

    // The pausing open, "show_map", one entry per land of the catalogue stacked upward from the
    // content's bottom (each named after its land's ID), and the content scrolled so that the
    // standing land shows mid-view.
    void Open() override;

    void Reflect(engine::Reflector& r) override;

private:
    // Below the first entry and above the last: half the view, so that any entry can be
    // scrolled to the middle [canvas units].
    float EdgePadding() const;
};
