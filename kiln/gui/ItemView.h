// A view bound to one record of a list on screen (a skin, a land, a ranked profile).
#pragma once

#include <memory>
#include <utility>

#include "engine/core/Behaviour.h"

namespace KilnExtension::GUI {

// Records are shared: data assets through the resources cache, progress records through their
// owner; the view keeps the record it shows alive.
template <class T>
class ItemView : public engine::Behaviour {
public:
    using DataType = T;

    ~ItemView() override = 0;

    std::shared_ptr<T> HoldingData;  // the record shown
    int Index = 0;                   // position in the list

    virtual void SetData(std::shared_ptr<T> data, int index) {
        HoldingData = std::move(data);
        Index = index;
        ResetView();
    }
    virtual void ResetView() {}
};

template <class T>
ItemView<T>::~ItemView() = default;

}  // namespace KilnExtension::GUI
