// A single-instance service placed in a scene by the author: the component registers itself as
// T's instance when it wakes and leaves the slot when it is destroyed. One slot per T.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace KilnExtension {

template <class T>
class Singleton : public engine::Behaviour {
public:
    // The registered component of T, or none (none woken yet, or destroyed).
    static T* Ins() { return instance.get(); }

    // Registers without any check: a later component of T replaces an earlier one as the
    // instance (nothing is destroyed), then SetUp runs. An override must call this first.
    void Awake() override {
        instance = static_cast<T*>(this);
        SetUp();
    }

    // Not overridable, so the slot is always released by the component that holds it.
    void OnDestroy() final {
        if (instance.get() == static_cast<T*>(this)) instance = nullptr;
    }

protected:
    virtual void SetUp() {}

private:
    static inline engine::Ref<T> instance;
};

}  // namespace KilnExtension
