// The player's two look settings (0..1 each) for the modules below the data manager: their change
// events and their saved values. The data manager (game/manager) saves them, raises the events at
// every write and answers the reads while it is in the scene.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class LookSettings {
public:
    static constexpr float DefaultSetting = 0.5f;

    static inline engine::Event<float> OnChangeFOV;        // raised at every write of the field of view
    static inline engine::Event<float> OnChangeSensitive;  // raised at every write of the sensitivity

    // What holds the saved values.
    class Holder {
    public:
        virtual float FOVSetting() const = 0;
        virtual float SensitiveSetting() const = 0;

    protected:
        ~Holder() = default;
    };

    // The holder registers when it wakes; a later one replaces an earlier one, and a destroyed one
    // reads as none.
    template <class T>
    static void SetHolder(T* holder) {
        holderObject = holder;
        holderValues = holder;
    }

    // The holder's values; DefaultSetting while there is none.
    static float FOVSetting() { return holderObject ? holderValues->FOVSetting() : DefaultSetting; }
    static float SensitiveSetting() {
        return holderObject ? holderValues->SensitiveSetting() : DefaultSetting;
    }

private:
    static inline engine::Ref<engine::Behaviour> holderObject;
    static inline const Holder* holderValues = nullptr;  // valid while holderObject lives
};
