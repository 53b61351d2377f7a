// A screen-part animation between two authored looks of one configuration record type.
#pragma once

#include "engine/assets/Reflector.h"
#include "kiln/gui/BaseGraphicAnim.h"

namespace KilnExtension::Animation {

// T: a GraphicAnimConfigs record.
template <class T>
class GraphicAnim : public BaseGraphicAnim {
public:
    float delayPlay = 0;  // wait before a move or scale starts [s of real time], >= 0
    T visibleConfigs;     // the look when visible
    T hiddenConfigs;      // the look when hidden

    const T& GetConfigs(GraphicState state) const {
        return state == GraphicState::Visible ? visibleConfigs : hiddenConfigs;
    }
    const T& GetOpositeConfigs(GraphicState state) const {
        return state == GraphicState::Visible ? hiddenConfigs : visibleConfigs;
    }

    void SetState(GraphicState state) override { ApplyConfigs(GetConfigs(state)); }
    virtual void ApplyConfigs(const T& configs) = 0;

    void Reflect(engine::Reflector& r) override {
        BaseGraphicAnim::Reflect(r);
        r.Field("delayPlay", delayPlay);
        r.Field("visibleConfigs", visibleConfigs);
        r.Field("hiddenConfigs", hiddenConfigs);
    }
};

}  // namespace KilnExtension::Animation
